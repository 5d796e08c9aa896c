#include "widgets/richtext/noteobjectimage.h"
#include "widgets/richtext/richtextdocument.h"
#include "widgets/richtext/richtextlayout.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextList>
#include <QUrl>

using namespace lumarind;

namespace {

CharFormat format(bool bold, bool strikeout, uint16_t halfPoints = 0)
{
    CharFormat f;
    f.bold = bold;
    f.strikeout = strikeout;
    f.halfPoints = halfPoints;
    return f;
}

/// The char format at a position of the document (the format of the character before it).
QTextCharFormat formatAt(QTextDocument &document, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    return cursor.charFormat();
}

} // namespace

class RichTextLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void paragraphsRunsAndFormats()
    {
        RichText text;
        text.paragraphs().emplace_back();
        text.appendText(u"Done", format(false, true));
        text.appendText(u" Big", format(true, false, 28));
        Paragraph &second = text.paragraphs().emplace_back();
        second.format.alignment = Alignment::Centre;
        second.format.leftIndent = 1440;
        second.listText = u"1.";
        text.appendText(u"a\vb", {});
        CharFormat hidden;
        hidden.hidden = true;
        text.appendText(u"secret", hidden);
        text.appendObject(TextRun::Kind::Picture, "{\\pict}", {});
        text.paragraphs().emplace_back(); // an empty line keeps its place

        QTextDocument document;
        QTextCursor cursor(&document);
        RichTextDocument::append(text, cursor, RichTextDocument::Medium::Paper);

        QCOMPARE(document.blockCount(), 3);
        QCOMPARE(document.begin().text(), QStringLiteral("Done Big"));
        // The picture this program cannot show stands as a small box; the number is the
        // list's, as in the note editor.
        QCOMPARE(document.begin().next().text(), QStringLiteral("a") + QChar(QChar::LineSeparator) +
                                                     QStringLiteral("b") +
                                                     QChar(QChar::ObjectReplacementCharacter));
        QVERIFY(document.begin().next().textList());
        QCOMPARE(document.begin().next().textList()->itemText(document.begin().next()), QStringLiteral("1."));
        QCOMPARE(document.lastBlock().text(), QString());
        const QTextBlockFormat block = document.begin().next().blockFormat();
        QCOMPARE(block.alignment(), Qt::AlignHCenter);
        // One inch in Qt's 96 per inch: the list's own indent and the rest.
        QCOMPARE(block.leftMargin() +
                     document.indentWidth() * document.begin().next().textList()->format().indent(),
                 96.0);

        QVERIFY(formatAt(document, 2).fontStrikeOut());
        QVERIFY(formatAt(document, 2).fontWeight() != QFont::Bold);
        QVERIFY(!formatAt(document, 7).fontStrikeOut());
        QCOMPARE(formatAt(document, 7).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(document, 7).fontPointSize(), 14.0);
        // Unset properties leave the document's default font to the caller.
        QVERIFY(!formatAt(document, 2).hasProperty(QTextFormat::FontPointSize));
    }

    // A picture prints at its own size (96 per inch), narrowed to the page when wider and
    // whole again on a wider page.
    void picturesFitTheWidth()
    {
        QImage image(300, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        RichText text;
        text.paragraphs().emplace_back();
        text.appendText(u"See ", {});
        text.appendObject(TextRun::Kind::Picture, NoteObjectImage::pictureGroup(image), {});
        QTextDocument document;
        QTextCursor cursor(&document);
        RichTextDocument::append(text, cursor, RichTextDocument::Medium::Paper);

        auto shownSize = [&] {
            for (auto it = document.begin().begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                    const QImage shown =
                        document.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
                    return shown.pixel(5, 5) == QColor(Qt::red).rgb() ? QSizeF(f.width(), f.height())
                                                                      : QSizeF();
                }
            return QSizeF();
        };
        QCOMPARE(shownSize(), QSizeF(300, 20));
        // A picture beyond what the program shows is scaled down whole, not squeezed.
        QCOMPARE(
            NoteObjectImage::picture(NoteObjectImage::pictureGroup(QImage(4000, 40, QImage::Format_RGB32)))
                .size(),
            QSize(1600, 16));
        fitObjectsToWidth(document, 150);
        QCOMPARE(shownSize(), QSizeF(150, 10));
        fitObjectsToWidth(document, 1000);
        QCOMPARE(shownSize(), QSizeF(300, 20));
    }

    void appendsAfterExistingText()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("before"));
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        RichTextDocument::append(RichText::fromPlainText(u"one\r\ntwo"), cursor,
                                 RichTextDocument::Medium::Paper);
        QCOMPARE(document.toPlainText(), QStringLiteral("before\none\ntwo"));
    }
};

QTEST_GUILESS_MAIN(RichTextLayoutTest)
#include "richtextlayout-test.moc"
