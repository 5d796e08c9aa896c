// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/model/colourpalette.h"
#include "core/session/documentsession.h"
#include "tests/support/testsupport.h"
#include "widgets/tree/itemtreeview.h"
#endif

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace lumarind;

namespace {

Rgb rgbOf(QRgb pixel)
{
    return Rgb{uint8_t(qRed(pixel)), uint8_t(qGreen(pixel)), uint8_t(qBlue(pixel))};
}

} // namespace

class DarkPaletteTest : public QObject {
    Q_OBJECT

private slots:
    void coloredItemsStayReadableOnADarkTree()
    {
        DocumentSession session;
        session.beginReplace();
        // Dark palette colours: navy, dark navy, maroon, dark purple; and one that is light.
        const uint16_t colours[] = {2, 4, 6, 10, 11};
        std::vector<NoteItem *> items = test::buildOutline(
            session.document(), "MMMMMMMM\nMMMMMMMM\nMMMMMMMM\nMMMMMMMM\nMMMMMMMM\nplain\n");
        for (size_t i = 0; i < std::size(colours); ++i)
            items[i]->attributes().colour = colours[i];
        session.endReplace();
        ItemTreeView view(session);
        QPalette dark;
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2a));
        dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
        dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
        view.setPalette(dark);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        font.setBold(true);
        view.setFont(font);
        view.resize(320, 240);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.select(items.back()); // no coloured row is selected
        const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const Rgb base{0x1e, 0x1e, 0x1e};
        for (size_t i = 0; i < std::size(colours); ++i) {
            const QRect row = view.rowRect(items[i]);
            QVERIFY(!row.isEmpty());
            // The text's strongest pixel against the background, and the background itself.
            const QRect text = view.rowPainter().layout(*items[i], row, false).text;
            double strongest = 1;
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x)
                    strongest = std::max(strongest, contrastRatio(rgbOf(shot.pixel(x, y)), base));
            QVERIFY2(strongest >= kReadableContrast,
                     qPrintable(QStringLiteral("colour %1: contrast %2").arg(colours[i]).arg(strongest)));
            QCOMPARE(rgbOf(shot.pixel(row.right() - 2, row.center().y())), base);
            // Drawn lighter, but the item keeps its colour.
            QCOMPARE(items[i]->attributes().colour, colours[i]);
        }
    }
};

QTEST_MAIN(DarkPaletteTest)
#include "darkpalette-test.moc"
