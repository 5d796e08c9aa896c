#include "widgets/richtextlayout.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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
        appendRichText(cursor, text);

        QCOMPARE(document.blockCount(), 3);
        QCOMPARE(document.begin().text(), QStringLiteral("Done Big"));
        QCOMPARE(document.begin().next().text(),
                 QStringLiteral("1.\ta") + QChar(QChar::LineSeparator) + QStringLiteral("b"));
        QCOMPARE(document.lastBlock().text(), QString());
        const QTextBlockFormat block = document.begin().next().blockFormat();
        QCOMPARE(block.alignment(), Qt::AlignHCenter);
        QCOMPARE(block.leftMargin(), 96.0); // one inch in Qt's 96 per inch

        QVERIFY(formatAt(document, 2).fontStrikeOut());
        QVERIFY(formatAt(document, 2).fontWeight() != QFont::Bold);
        QVERIFY(!formatAt(document, 7).fontStrikeOut());
        QCOMPARE(formatAt(document, 7).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(document, 7).fontPointSize(), 14.0);
        // Unset properties leave the document's default font to the caller.
        QVERIFY(!formatAt(document, 2).hasProperty(QTextFormat::FontPointSize));
    }

    void appendsAfterExistingText()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("before"));
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        appendRichText(cursor, RichText::fromPlainText(u"one\r\ntwo"));
        QCOMPARE(document.toPlainText(), QStringLiteral("before\none\ntwo"));
    }
};

QTEST_GUILESS_MAIN(RichTextLayoutTest)
#include "richtextlayout-test.moc"
