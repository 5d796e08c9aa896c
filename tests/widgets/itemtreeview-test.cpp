// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/model/colourpalette.h"
#include "core/session/documentsession.h"
#include "tests/support/testsupport.h"
#include "widgets/platform/qtext.h"
#include "widgets/tree/itemtreeview.h"
#include "widgets/tree/stateimages.h"
#endif

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace lumarind;

namespace {

constexpr int kSlot = RowPainter::kIconSize;

/// A document, its editor and the control over it, shown on the offscreen screen.
struct Fixture {
    explicit Fixture(std::string_view outline, QSize size = QSize(320, 240))
    {
        items = test::buildOutline(document, outline);
        for (NoteItem *item : items)
            item->setExpanded(true);
        document.display().hideCompleted = false;
        editor.documentReplaced();
        view = std::make_unique<ItemTreeView>(session);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        view->setFont(font);
        view->resize(size);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    NoteItem *item(std::u16string_view name) const
    {
        for (NoteItem *i : items)
            if (i->name() == name)
                return i;
        return nullptr;
    }
    QImage grab() const { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QWidget *viewport() const { return view->viewport(); }
    QPoint inRow(const TreeNode *node, int x) const { return QPoint(x, view->rowRect(node).top() + 3); }
    /// Halfway down a row: a drop there goes into the row's node.
    QPoint midRow(const TreeNode *node, int x) const { return QPoint(x, view->rowRect(node).center().y()); }
    void refresh()
    {
        view->refresh();
        QApplication::processEvents();
    }

    DocumentSession session;
    NoteDocument &document = session.document();
    TreeEditor &editor = session.editor();
    std::vector<NoteItem *> items;
    std::unique_ptr<ItemTreeView> view;
};

/// The state image as it shows over the list background.
QImage stateImageOnBase(int index, const QColor &base)
{
    QImage image(kSlot, kSlot, QImage::Format_RGB32);
    image.fill(base);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, StateImages::shared().image(index));
    return image;
}

bool sameRegion(const QImage &shot, const QPoint &at, const QImage &expected)
{
    return shot.copy(QRect(at, expected.size())) == expected;
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

/// Presses on a row's name, moves by more than the drag distance to another point and
/// releases there.
void dragTo(Fixture &f, const TreeNode *source, const QPoint &drop)
{
    const QPoint press = f.inRow(source, 120);
    sendMouse(f.viewport(), QEvent::MouseButtonPress, press, Qt::LeftButton);
    sendMouse(f.viewport(), QEvent::MouseMove, press + QPoint(0, ItemTreeView::kDragDistance + 1),
              Qt::LeftButton);
    QVERIFY(f.view->isDragging());
    sendMouse(f.viewport(), QEvent::MouseMove, drop, Qt::LeftButton);
    sendMouse(f.viewport(), QEvent::MouseButtonRelease, drop, Qt::NoButton);
    QVERIFY(!f.view->isDragging());
}

/// Gives the control the handheld's stylus and keys, with a short hold so tests run quickly.
constexpr std::chrono::milliseconds kTestHold{300};

HandheldTreeInput &useHandheld(Fixture &f)
{
    return f.view->setInputPolicy<HandheldTreeInput>(kTestHold);
}

} // namespace

class ItemTreeViewTest : public QObject {
    Q_OBJECT

private slots:
    // Indentation, check boxes, the progress bar with its outline and the selection colours
    // land on the pixels the row layout gives them.
    void rowsArePaintedWhereTheLayoutSaysSo()
    {
        Fixture f("Top\n  Child\n    Grandchild\nBar\nYellow\nBlue\n");
        f.item(u"Child")->attributes().percentComplete = 100;
        NoteItem *bar = f.item(u"Bar");
        bar->attributes().statusType = StatusProgressBar;
        bar->attributes().percentComplete = 50;
        f.item(u"Yellow")->attributes().colour = 18;
        f.item(u"Blue")->attributes().colour = 2;
        const QColor fill(0x20, 0xA0, 0x40);
        f.view->setAppearance(false, fill);
        f.editor.select(f.item(u"Yellow"));
        f.refresh();
        const QColor base = f.view->palette().color(QPalette::Active, QPalette::Base);
        QImage shot = f.grab();

        // One indentation step per level: the check box follows the expand slot.
        const auto boxAt = [&](const TreeNode *node) {
            return QPoint(int(node->depth()) * RowPainter::kIndent, f.view->rowRect(node).top());
        };
        QVERIFY(sameRegion(shot, boxAt(f.item(u"Top")), stateImageOnBase(StateImages::CheckClear, base)));
        QVERIFY(sameRegion(shot, boxAt(f.item(u"Child")), stateImageOnBase(StateImages::CheckTicked, base)));
        QVERIFY(
            sameRegion(shot, boxAt(f.item(u"Grandchild")), stateImageOnBase(StateImages::CheckClear, base)));
        // Expanded parents show the expanded button in the slot before the box.
        const QPoint topRow(0, f.view->rowRect(f.item(u"Top")).top());
        QVERIFY(sameRegion(shot, topRow, stateImageOnBase(StateImages::Expanded, base)));
        QVERIFY(sameRegion(shot, topRow + QPoint(RowPainter::kIndent, 0),
                           stateImageOnBase(StateImages::CheckClear, base)));

        // The progress bar: 16 x 8, 4 pixels below the row top, half filled (7 of 14 pixels)
        // with a white line along the top of the fill.
        const QPoint barAt = boxAt(bar) + QPoint(0, RowPainter::kProgressTop);
        QCOMPARE(shot.pixelColor(barAt + QPoint(8, 0)).lightness() < 128, true); // outline
        QCOMPARE(shot.pixelColor(barAt + QPoint(1, 1)), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(barAt + QPoint(3, 4)), fill);
        QCOMPARE(shot.pixelColor(barAt + QPoint(7, 4)), fill);
        QVERIFY(shot.pixelColor(barAt + QPoint(8, 4)) != fill);

        // A selected coloured item: its colour behind the text, black on light yellow...
        const auto textArea = [&](const TreeNode *node) {
            return f.view->rowPainter().layout(*node, f.view->rowRect(node), false).text;
        };
        const auto darkest = [&](const QRect &area) {
            int value = 255;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    value = std::min(value, shot.pixelColor(x, y).lightness());
            return value;
        };
        const auto lightest = [&](const QRect &area) {
            int value = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    value = std::max(value, shot.pixelColor(x, y).lightness());
            return value;
        };
        const QRect yellow = textArea(f.item(u"Yellow")).adjusted(2, 2, -2, -2);
        const Rgb y18 = *paletteColour(18);
        QCOMPARE(shot.pixelColor(yellow.right() - 2, yellow.center().y()),
                 QColor(y18.red, y18.green, y18.blue));
        QVERIFY(darkest(yellow) < 40);
        // ...white on dark blue.
        f.editor.select(f.item(u"Blue"));
        f.refresh();
        shot = f.grab();
        const QRect blue = textArea(f.item(u"Blue")).adjusted(2, 2, -2, -2);
        const Rgb b2 = *paletteColour(2);
        QCOMPARE(shot.pixelColor(blue.right() - 2, blue.center().y()), QColor(b2.red, b2.green, b2.blue));
        QVERIFY(lightest(blue) > 215);
        // Not selected, the yellow item's text is drawn in its colour on the background.
        const QRect plain = textArea(f.item(u"Yellow")).adjusted(2, 2, -2, -2);
        QCOMPARE(shot.pixelColor(plain.right() - 2, plain.center().y()), base);
        QVERIFY(darkest(plain) > 40);
    }

    // A grouped view: headings with their expand button and group picture, and under each
    // its items flat, whatever their depth or children, lined up with the headings' names.
    void groupedViewRowsAreFlatUnderHeadings()
    {
        Fixture f("Top\n  Child\n    Grandchild\nOther\n");
        f.item(u"Top")->attributes().priority = 1;
        f.item(u"Grandchild")->attributes().priority = 1;
        f.editor.switchView(ByPriority);
        f.session.expandAll();
        f.refresh();
        QString order;
        for (const TreeNode *row : f.editor.rows().rows())
            order += qText(row->name()) + u'|';
        QCOMPARE(order, QStringLiteral("Note Tree|Priority 1|Grandchild|Top|Priority 10|Child|Other|"));

        const QColor base = f.view->palette().color(QPalette::Active, QPalette::Base);
        QImage blank(kSlot, kSlot, QImage::Format_RGB32);
        blank.fill(base);
        const QImage shot = f.grab();
        for (const auto &heading : f.editor.groupedView()->title().children()) {
            const QPoint row(0, f.view->rowRect(heading.get()).top());
            QVERIFY(sameRegion(shot, row, stateImageOnBase(StateImages::Expanded, base)));
            QVERIFY(sameRegion(shot, row + QPoint(RowPainter::kIndent, 0),
                               stateImageOnBase(StateImages::PriorityGroup, base)));
        }
        for (const char16_t *name : {u"Top", u"Child", u"Grandchild", u"Other"}) {
            const QPoint row(0, f.view->rowRect(f.item(name)).top());
            QVERIFY2(sameRegion(shot, row, blank), qPrintable(QString::fromUtf16(name)));
            QVERIFY2(sameRegion(shot, row + QPoint(RowPainter::kIndent, 0),
                                stateImageOnBase(StateImages::CheckClear, base)),
                     qPrintable(QString::fromUtf16(name)));
        }
    }

    // A row measured as one line shows its whole name on that line, also when the name is
    // within a pixel as wide as the room it has (it would be wrapped and cut off). Here
    // the row is a date heading of a grouped view, with the due-date column shown.
    void oneLineRowsShowTheWholeName()
    {
        Fixture f("Alpha\n");
        f.item(u"Alpha")->attributes().dueDate = CalendarTime::fromDate(2026, 3, 14);
        f.document.display().showDueDate = true;
        f.editor.switchView(ByDueDate);
        f.refresh();
        const TreeNode *heading = f.editor.groupedView()->title().children().front().get();
        // Point sizes give fractional advances.
        for (const qreal points : {8.0, 9.0, 10.0, 11.0}) {
            QFont font(QStringLiteral("Tahoma"), 1);
            font.setStyleHint(QFont::SansSerif);
            font.setPointSizeF(points);
            f.view->setFont(font);
            f.refresh();
            const qreal natural =
                QFontMetricsF(font).horizontalAdvance(f.view->rowPainter().rowText(*heading, true));
            for (int extra = -2; extra <= 2; ++extra) {
                const int textLeft =
                    f.view->rowPainter().layout(*heading, f.view->rowRect(heading), true).text.left();
                const int wanted = textLeft + int(natural) + extra;
                f.view->resize(f.view->width() + wanted - f.viewport()->width(), f.view->height());
                f.refresh();
                QCOMPARE(f.viewport()->width(), wanted);
                const QImage shot = f.grab();
                const QRect row = f.view->rowRect(heading);
                if (row.height() != f.view->rowPainter().singleLineHeight())
                    continue;
                // The end of the name is drawn at the end of the line.
                int darkest = 255;
                for (int y = row.top(); y <= row.bottom(); ++y)
                    for (int x = textLeft + int(natural) - 12; x < std::min(wanted, textLeft + int(natural));
                         ++x)
                        darkest = std::min(darkest, shot.pixelColor(x, y).lightness());
                QVERIFY2(darkest < 128,
                         qPrintable(QStringLiteral("%1 pt, %2 px more").arg(points).arg(extra)));
            }
        }
    }

    // Tops and the row at a height agree with a plain running sum across block edges,
    // with hidden rows (height 0) and after heights change.
    void rowGeometryMatchesARunningSum()
    {
        std::vector<int> heights(1000);
        for (size_t i = 0; i < heights.size(); ++i)
            heights[i] = i % 7 == 0 ? 0 : int(17 + (i * 13) % 29);
        RowGeometry geometry;
        geometry.assign(heights);
        const auto check = [&] {
            int top = 0;
            for (size_t i = 0; i < heights.size(); ++i) {
                QCOMPARE(geometry.top(i), top);
                if (heights[i] > 0) {
                    QCOMPARE(geometry.rowAt(top), i);
                    QCOMPARE(geometry.rowAt(top + heights[i] - 1), i);
                }
                top += heights[i];
            }
            QCOMPARE(geometry.total(), top);
            QCOMPARE(geometry.rowAt(top), RowGeometry::npos);
            QCOMPARE(geometry.rowAt(-1), RowGeometry::npos);
        };
        check();
        for (size_t i : {size_t(0), size_t(255), size_t(256), size_t(700), size_t(999)}) {
            heights[i] = heights[i] ? 0 : 40;
            geometry.setHeight(i, heights[i]);
        }
        check();
        const std::vector<int> added(300, 23);
        heights.insert(heights.begin() + 100, added.begin(), added.end());
        geometry.insert(100, added);
        check();
        heights.erase(heights.begin() + 250, heights.begin() + 650);
        geometry.erase(250, 400);
        check();
    }

    // A completed item is struck out unless completed items keep the normal font.
    void completedItemsAreStruckOut()
    {
        Fixture f("Completed item\nOther\n");
        NoteItem *done = f.item(u"Completed item");
        done->attributes().percentComplete = 100;
        f.editor.select(f.item(u"Other"));
        f.refresh();
        // The longest run of dark pixels along one line of the name.
        const auto longestDarkRun = [&] {
            const QImage shot = f.grab();
            const QRect text = f.view->rowPainter().layout(*done, f.view->rowRect(done), false).text;
            int longest = 0;
            for (int y = text.top(); y <= text.bottom(); ++y) {
                int run = 0;
                for (int x = text.left(); x <= text.right(); ++x) {
                    run = shot.pixelColor(x, y).lightness() < 128 ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
            }
            return longest;
        };
        const int nameWidth =
            QFontMetrics(f.view->font()).horizontalAdvance(QStringLiteral("Completed item"));
        QVERIFY(longestDarkRun() >= nameWidth - 4);
        f.view->setAppearance(true, QColor());
        QApplication::processEvents();
        QVERIFY(longestDarkRun() < nameWidth / 3);
    }

    // Black text on light colours: the two bands of the rule and their edges.
    void selectedTextRule_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("black");
        QTest::newRow("0xF0F0 lower edge") << QColor(0xF0, 0xF0, 0x00) << true;
        QTest::newRow("just below 0xF0F0") << QColor(0xEF, 0xF0, 0x00) << false;
        QTest::newRow("0xFFFF upper edge") << QColor(0xFF, 0xFF, 0x00) << true;
        QTest::newRow("just above 0xFFFF") << QColor(0x00, 0x00, 0x01) << false;
        QTest::newRow("light, red and green") << QColor(0xCC, 0xFF, 0xCC) << true;
        QTest::newRow("light, blue only") << QColor(0x00, 0x00, 0xFF) << false;
        QTest::newRow("0xC0C0C0") << QColor(0xC0, 0xC0, 0xC0) << true;
        QTest::newRow("dark blue") << QColor(0x00, 0x00, 0x80) << false;
    }
    void selectedTextRule()
    {
        QFETCH(QColor, background);
        QFETCH(bool, black);
        QCOMPARE(RowPainter::selectedTextOn(background), black ? QColor(Qt::black) : QColor(Qt::white));
    }

    // Each part of a row answers a hit test with its zone, in the default and the flat
    // layout and after the due-date column.
    void hitZones()
    {
        Fixture f("Parent\n  Child\n");
        NoteItem *child = f.item(u"Child");
        const int depth2 = RowPainter::kIndent; // the indentation of a second-level row
        const std::pair<int, RowZone> cases[] = {
            {2, RowZone::Indent},
            {depth2 + 2, RowZone::Expand},
            {depth2 + kSlot + 2, RowZone::Status},
            {depth2 + 2 * kSlot + 2, RowZone::Icon},
            {depth2 + 3 * kSlot + 10, RowZone::Name},
        };
        for (const auto &[x, zone] : cases)
            QVERIFY2(f.view->zoneAt(f.inRow(child, x)) == zone, qPrintable(QString::number(x)));
        QCOMPARE(f.view->zoneAt(f.inRow(&f.document.root(), 2)), RowZone::Icon);
        QCOMPARE(f.view->zoneAt(QPoint(10, f.view->viewport()->height() - 2)), RowZone::Outside);

        f.document.display().showDueDate = true;
        f.refresh();
        const int due = f.view->rowPainter().dueDateWidth();
        QVERIFY(due > 0);
        QCOMPARE(f.view->zoneAt(f.inRow(child, due - 1)), RowZone::Outside);
        QCOMPARE(f.view->zoneAt(f.inRow(child, due + depth2 + kSlot + 2)), RowZone::Status);

        // A grouped view's items are flat: the first slot is no expand button.
        f.document.display().showDueDate = false;
        f.editor.switchView(ByPriority);
        f.refresh();
        QVERIFY(f.view->revealItem(*child));
        QCOMPARE(f.view->zoneAt(f.inRow(child, 2)), RowZone::Indent);
        QCOMPARE(f.view->zoneAt(f.inRow(child, kSlot + 2)), RowZone::Status);

        // A click on the expand button of the default view closes the parent.
        f.editor.switchView(DefaultView);
        f.refresh();
        NoteItem *parent = f.item(u"Parent");
        QVERIFY(parent->isExpanded());
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.inRow(parent, 2));
        QVERIFY(!parent->isExpanded());
        QCOMPARE(f.view->rowCount(), size_t(2));
    }

    // Up and Down skip the rows the filter hides, Home and End go to the very first and
    // last rows; every move tells the frame before and after.
    void keyboardSkipsHiddenRows()
    {
        Fixture f("A\nDone 1\nDone 2\nB\nDone 3\n");
        for (auto name : {u"Done 1", u"Done 2", u"Done 3"})
            f.item(name)->attributes().percentComplete = 100;
        f.document.display().hideCompleted = true;
        f.editor.select(f.item(u"A"));
        f.refresh();
        QSignalSpy before(f.view.get(), &ItemTreeView::selectionAboutToChange);
        QSignalSpy after(f.view.get(), &ItemTreeView::selectionChanged);

        QTest::keyClick(f.view.get(), Qt::Key_Down);
        QCOMPARE(f.editor.selection(), f.item(u"B"));
        QCOMPARE(before.size(), 1);
        QCOMPARE(before.at(0).at(0).value<TreeNode *>(), f.item(u"A"));
        QCOMPARE(after.size(), 1);
        QTest::keyClick(f.view.get(), Qt::Key_Down); // nothing visible below
        QCOMPARE(f.editor.selection(), f.item(u"B"));
        QCOMPARE(after.size(), 1);
        QTest::keyClick(f.view.get(), Qt::Key_Up);
        QCOMPARE(f.editor.selection(), f.item(u"A"));
        QTest::keyClick(f.view.get(), Qt::Key_End);
        QCOMPARE(f.editor.selection(), f.item(u"Done 3"));
        QTest::keyClick(f.view.get(), Qt::Key_Home);
        QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(&f.document.root()));
        QCOMPARE(after.size(), 4);
    }

    // End on a long list of wrapping names brings the last row whole into view, although
    // the rows on the way were never measured.
    void endShowsTheLastRowWhole()
    {
        std::string outline;
        for (int i = 0; i < 300; ++i)
            outline += "Item " + std::to_string(i) + " has a name long enough to wrap onto more lines\n";
        Fixture f(outline, QSize(200, 200));
        f.editor.select(&f.document.root());
        QTest::keyClick(f.view.get(), Qt::Key_End);
        QApplication::processEvents();
        const QRect last = f.view->rowRect(f.items.back());
        QVERIFY(last.height() > f.view->rowPainter().singleLineHeight());
        // The list ends at the bottom edge: no empty space below, nothing cut off.
        QVERIFY(last.top() >= 0);
        QCOMPARE(last.bottom(), f.viewport()->height() - 1);
        QTest::keyClick(f.view.get(), Qt::Key_Home);
        QCOMPARE(f.view->verticalScrollBar()->value(), 0);
    }

    // Revealing an item under collapsed parents opens them, selects the item with both
    // selection signals and scrolls it into view. A wheel notch scrolls the system's lines.
    void revealAndWheel()
    {
        std::string outline;
        for (int i = 0; i < 60; ++i)
            outline += "Filler " + std::to_string(i) + "\n";
        outline += "Parent\n  Middle\n    Deep\n";
        Fixture f(outline, QSize(240, 160));
        NoteItem *parent = f.item(u"Parent");
        NoteItem *middle = f.item(u"Middle");
        f.editor.rows().collapse(*middle);
        f.editor.rows().collapse(*parent);
        f.editor.select(&f.document.root());
        f.refresh();
        QSignalSpy before(f.view.get(), &ItemTreeView::selectionAboutToChange);
        QSignalSpy after(f.view.get(), &ItemTreeView::selectionChanged);
        NoteItem *deep = f.item(u"Deep");
        QVERIFY(f.view->revealItem(*deep));
        QVERIFY(parent->isExpanded() && middle->isExpanded());
        QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(deep));
        QCOMPARE(before.size(), 1);
        QCOMPARE(after.size(), 1);
        const QRect row = f.view->rowRect(deep);
        QVERIFY(row.top() >= 0 && row.bottom() < f.viewport()->height());

        QScrollBar *bar = f.view->verticalScrollBar();
        bar->setValue(0);
        QWheelEvent wheel(QPointF(10, 10), f.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.viewport(), &wheel);
        QCOMPARE(bar->value(), QApplication::wheelScrollLines() * ItemTreeView::kLineStep);
    }

    // The check box click goes through the editor: the item is ticked, the document is
    // modified, and with Hide Completed Items on the row vanishes while staying selected.
    // A progress bar offers the percentages.
    void statusClicksChangeTheItem()
    {
        Fixture f("Task\n  Sub\nBar\n");
        NoteItem *task = f.item(u"Task");
        f.document.display().hideCompleted = true;
        f.refresh();
        QSignalSpy edited(f.view.get(), &ItemTreeView::documentEdited);
        // The check box comes after an expand button as wide as a finger.
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {},
                          f.inRow(task, HandheldTreeInput::kBaseRowHeight + 4));
        QCOMPARE(task->percentComplete(), uint16_t(100));
        QVERIFY(f.document.isModified());
        QCOMPARE(edited.size(), 1);
        QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(task));
        QVERIFY(!task->isExpanded());
        QVERIFY(f.view->rowRect(task).isEmpty());

        NoteItem *bar = f.item(u"Bar");
        bar->attributes().statusType = StatusProgressBar;
        f.refresh();
        QPoint menuAt;
        f.view->setPercentChooser([&](const QPoint &at) -> std::optional<uint16_t> {
            menuAt = at;
            return 60;
        });
        const QRect row = f.view->rowRect(bar);
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.inRow(bar, RowPainter::kIndent + 4));
        QCOMPARE(bar->percentComplete(), uint16_t(60));
        QCOMPARE(edited.size(), 2);
        QCOMPARE(menuAt, f.viewport()->mapToGlobal(QPoint(RowPainter::kIndent, row.top() + kSlot)));
        // After the due-date column the glyph, and the menu below it, move right.
        f.document.display().showDueDate = true;
        f.refresh();
        const int due = f.view->rowPainter().dueDateWidth();
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.inRow(bar, due + RowPainter::kIndent + 4));
        QCOMPARE(menuAt.x(), f.viewport()->mapToGlobal(QPoint(due + RowPainter::kIndent, 0)).x());
    }

    // A drop on the dragged item's own descendant changes nothing; a drop on the list title
    // makes the item the last top-level item. Holding the button starts a drag too.
    void dragAndDrop()
    {
        Fixture f("A\n  A1\n    A2\nB\nC\n");
        NoteItem *a = f.item(u"A");
        const std::string before = test::outlineOf(f.document.root());
        // Over its own subtree the dragged item has no target to light.
        const QPoint overA = f.inRow(a, 120);
        sendMouse(f.viewport(), QEvent::MouseButtonPress, overA, Qt::LeftButton);
        sendMouse(f.viewport(), QEvent::MouseMove, f.midRow(f.item(u"A2"), 120), Qt::LeftButton);
        QVERIFY(f.view->isDragging());
        QCOMPARE(f.view->dropTarget(), nullptr);
        sendMouse(f.viewport(), QEvent::MouseMove, f.midRow(f.item(u"B"), 120), Qt::LeftButton);
        QCOMPARE(f.view->dropTarget(), static_cast<TreeNode *>(f.item(u"B")));
        QKeyEvent cancel(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f.view.get(), &cancel);
        sendMouse(f.viewport(), QEvent::MouseButtonRelease, overA, Qt::NoButton);
        dragTo(f, a, f.midRow(f.item(u"A2"), 120));
        QCOMPARE(test::outlineOf(f.document.root()), before);
        QVERIFY(!f.document.isModified());

        QSignalSpy edited(f.view.get(), &ItemTreeView::documentEdited);
        dragTo(f, f.item(u"B"), f.midRow(&f.document.root(), 120));
        QCOMPARE(test::outlineOf(f.document.root()), std::string("A\n  A1\n    A2\nC\nB\n"));
        QCOMPARE(edited.size(), 1);

        const QPoint press = f.inRow(f.item(u"C"), 120);
        QTest::mousePress(f.viewport(), Qt::LeftButton, {}, press);
        QVERIFY(!f.view->isDragging());
        QTRY_VERIFY_WITH_TIMEOUT(f.view->isDragging(), 1000);
        QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, press);
        QVERIFY(!f.view->isDragging());
        QCOMPARE(test::outlineOf(f.document.root()), std::string("A\n  A1\n    A2\nC\nB\n"));

        // Hovering over a collapsed item while dragging opens it after the timer's tick.
        f.view->collapse(*a);
        const QPoint from = f.inRow(f.item(u"B"), 120);
        sendMouse(f.viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        sendMouse(f.viewport(), QEvent::MouseMove, f.midRow(a, 120), Qt::LeftButton);
        QCOMPARE(f.view->dropTarget(), static_cast<TreeNode *>(a));
        QVERIFY(!a->isExpanded());
        QTRY_VERIFY_WITH_TIMEOUT(a->isExpanded(), 2000);
        // The dragged item's own row is no target: not lit, and the cursor forbids the drop.
        QCOMPARE(f.viewport()->cursor().shape(), Qt::ArrowCursor);
        sendMouse(f.viewport(), QEvent::MouseMove, f.midRow(f.item(u"B"), 120), Qt::LeftButton);
        QCOMPARE(f.view->dropTarget(), nullptr);
        QCOMPARE(f.viewport()->cursor().shape(), Qt::ForbiddenCursor);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f.view.get(), &escape);
        QVERIFY(!f.view->isDragging());
        QCOMPARE(f.viewport()->cursor().shape(), Qt::ArrowCursor);
        sendMouse(f.viewport(), QEvent::MouseButtonRelease, f.inRow(a, 120), Qt::NoButton);
        QCOMPARE(test::outlineOf(f.document.root()), std::string("A\n  A1\n    A2\nC\nB\n"));
    }

    // A row is measured once; painting again measures nothing, a changed name or width
    // measures again. A long name wraps and makes its row taller.
    void rowHeightsAreMeasuredOnce()
    {
        Fixture f("One\nTwo\nThree\n");
        QApplication::processEvents();
        const size_t first = f.view->measurements();
        QVERIFY(first >= 4);
        f.view->viewport()->repaint();
        QCOMPARE(f.view->measurements(), first);

        NoteItem *two = f.item(u"Two");
        QVERIFY(
            f.session.rename(*two, u"Two is now a name far too long to fit on one line of this narrow list"));
        f.view->repaintRow(*two);
        f.view->viewport()->repaint();
        QCOMPARE(f.view->measurements(), first + 1);
        const int single = f.view->rowPainter().singleLineHeight();
        QVERIFY(f.view->rowRect(two).height() > single);
        QCOMPARE(f.view->rowRect(f.item(u"Three")).top(), f.view->rowRect(two).bottom() + 1);

        f.view->resize(f.view->width() + 40, f.view->height());
        f.view->viewport()->repaint();
        QCOMPARE(f.view->measurements(), first + 1 + 4);
    }

    // Rows that the row list adds, removes or resets without the control's help are laid
    // out at once: the rows below move, hidden rows take no room.
    void rowsFollowTheRowList()
    {
        Fixture f("A\n  A1\n  A2\nB\n");
        const int single = f.view->rowPainter().singleLineHeight();
        NoteItem *a = f.item(u"A");
        f.editor.rows().collapse(*a);
        QCOMPARE(f.view->rowRect(f.item(u"B")).top(), 2 * single);
        f.item(u"A2")->attributes().percentComplete = 100;
        f.document.display().hideCompleted = true;
        f.editor.rows().expand(*a);
        QCOMPARE(f.view->rowRect(f.item(u"A1")).top(), 2 * single);
        QVERIFY(f.view->rowRect(f.item(u"A2")).isEmpty());
        QCOMPARE(f.view->rowRect(f.item(u"B")).top(), 3 * single);
        f.editor.forgetTree();
        f.viewport()->repaint();
        QCOMPARE(f.view->nodeAt(QPoint(10, 5)), nullptr);
        f.editor.documentReplaced();
        f.viewport()->repaint();
        QCOMPARE(f.view->nodeAt(QPoint(10, 5)), static_cast<TreeNode *>(&f.document.root()));
    }

    // What the session changes reaches the rows by itself, and only the rows it changed:
    // no refresh in between. A rename wraps the row (measured once), its undo unwraps it,
    // a tick that completes an item hides it under Hide Completed.
    void rowsFollowTheSession()
    {
        Fixture f("One\nTwo\nThree\n");
        QApplication::processEvents();
        const int single = f.view->rowPainter().singleLineHeight();
        NoteItem *two = f.item(u"Two");
        NoteItem *three = f.item(u"Three");
        const size_t measured = f.view->measurements();
        QVERIFY(
            f.session.rename(*two, u"Two is now a name far too long to fit on one line of this narrow list"));
        QApplication::processEvents();
        QVERIFY(f.view->rowRect(two).height() > single);
        QCOMPARE(f.view->rowRect(three).top(), f.view->rowRect(two).bottom() + 1);
        QCOMPARE(f.view->measurements(), measured + 1);

        QVERIFY(f.session.undo());
        QApplication::processEvents();
        QCOMPARE(f.view->rowRect(two).height(), single);
        QCOMPARE(f.view->rowRect(three).top(), 3 * single); // below the title, One and Two

        f.document.display().hideCompleted = true;
        f.refresh();
        QCOMPARE(f.session.statusClick(*three), NoteItem::StatusClick::Toggled);
        QVERIFY(f.view->rowRect(three).isEmpty());
        QVERIFY(f.session.undo());
        QCOMPARE(f.view->rowRect(three).top(), 3 * single);
    }

    // F2 opens the rename box over the row; Enter renames through the editor, an empty
    // name is refused and keeps the old one.
    void renameInPlace()
    {
        Fixture f("Old\n");
        NoteItem *item = f.item(u"Old");
        f.editor.select(item);
        f.view->setFocus();
        QTest::keyClick(f.view.get(), Qt::Key_F2);
        QLineEdit *box = f.view->renameEditor();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->maxLength(), ItemTreeView::kRenameMaxLength);
        QCOMPARE(box->geometry().top(), f.view->rowRect(item).top());
        QCOMPARE(box->selectedText(), QStringLiteral("Old"));
        QTest::keyClicks(box, QStringLiteral("New"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!box->isVisible());
        QCOMPARE(item->name(), Text(u"New"));

        QTest::keyClick(f.view.get(), Qt::Key_F2);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(item->name(), Text(u"New"));
    }

    // A screen reader reads each row as its name, status and percent.
    void rowsAreReadAloud()
    {
        Fixture f("Check\nBar\n");
        f.item(u"Check")->attributes().percentComplete = 100;
        f.item(u"Bar")->attributes().statusType = StatusProgressBar;
        f.item(u"Bar")->attributes().percentComplete = 40;
        QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(f.view.get());
        QVERIFY(tree);
        QCOMPARE(tree->role(), QAccessible::Tree);
        QCOMPARE(tree->childCount(), 3);
        QCOMPARE(tree->child(1)->text(QAccessible::Name), QStringLiteral("Check, check box, ticked"));
        QVERIFY(tree->child(1)->state().checked);
        QCOMPARE(tree->child(2)->text(QAccessible::Name), QStringLiteral("Bar, progress bar, 40 percent"));
        QCOMPARE(tree->child(2)->rect().topLeft(),
                 f.viewport()->mapToGlobal(f.view->rowRect(f.item(u"Bar")).topLeft()));
    }
    // On the handheld a tap acts on the part of the row it lands on, as a click does on the
    // desktop; a tap on a name is reported once the stylus lifts, and resting on a name
    // longer than the desktop's drag delay starts no drag.
    void handheldTapsActByZone()
    {
        Fixture f("Parent\n  Child\nTask\n");
        useHandheld(f);
        NoteItem *parent = f.item(u"Parent");
        NoteItem *task = f.item(u"Task");
        QSignalSpy tapped(f.view.get(), &ItemTreeView::nameClicked);
        QSignalSpy menu(f.view.get(), &ItemTreeView::contextMenuRequested);

        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.inRow(parent, 2));
        QVERIFY(!parent->isExpanded());
        QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(parent));
        // The check box comes after an expand button as wide as a finger.
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {},
                          f.inRow(task, HandheldTreeInput::kBaseRowHeight + 4));
        QCOMPARE(task->percentComplete(), uint16_t(100));
        QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(task));
        QCOMPARE(tapped.size(), 0);

        const QPoint name = f.inRow(parent, 120);
        QTest::mousePress(f.viewport(), Qt::LeftButton, {}, name);
        QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(parent));
        QTest::qWait(ItemTreeView::kDragHoldMs + 50);
        QVERIFY(!f.view->isDragging());
        QCOMPARE(tapped.size(), 0);
        QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, name);
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(menu.size(), 0);
        QVERIFY(!f.view->isRenaming());
    }

    // Holding the stylus on a name opens the context menu at the press, once, and the lift
    // that follows is no tap; so does a right click. Sliding away before the hold drags the
    // item instead, and a slide on a grouped view's flat rows does nothing.
    void handheldHoldOpensTheContextMenu()
    {
        Fixture f("A\nB\nC\n");
        useHandheld(f);
        QSignalSpy tapped(f.view.get(), &ItemTreeView::nameClicked);
        QSignalSpy menu(f.view.get(), &ItemTreeView::contextMenuRequested);

        const QPoint onB = f.inRow(f.item(u"B"), 120);
        QTest::mousePress(f.viewport(), Qt::LeftButton, {}, onB);
        QTRY_COMPARE_WITH_TIMEOUT(menu.size(), 1, 2000);
        QCOMPARE(menu.at(0).at(0).toPoint(), f.viewport()->mapToGlobal(onB));
        QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(f.item(u"B")));
        QTest::qWait(kTestHold.count() + 50);
        QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, onB);
        QCOMPARE(menu.size(), 1);
        QCOMPARE(tapped.size(), 0);
        QVERIFY(!f.view->isDragging());

        // Through the window, as the platform delivers it, so the menu event follows too.
        const QPoint onC = f.viewport()->mapTo(f.view.get(), f.inRow(f.item(u"C"), 120));
        QTest::mouseClick(f.view->windowHandle(), Qt::RightButton, {}, onC);
        QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(f.item(u"C")));
        QCOMPARE(menu.size(), 2);

        dragTo(f, f.item(u"A"), f.midRow(f.item(u"C"), 120));
        QCOMPARE(test::outlineOf(f.document.root()), std::string("B\nC\n  A\n"));
        QTest::qWait(kTestHold.count() + 50);
        QCOMPARE(menu.size(), 2);

        f.editor.switchView(ByPriority);
        f.refresh();
        QVERIFY(f.view->revealItem(*f.item(u"B")));
        const QPoint flat = f.inRow(f.item(u"B"), 120);
        sendMouse(f.viewport(), QEvent::MouseButtonPress, flat, Qt::LeftButton);
        sendMouse(f.viewport(), QEvent::MouseMove, flat + QPoint(0, ItemTreeView::kDragDistance + 1),
                  Qt::LeftButton);
        QVERIFY(!f.view->isDragging());
        sendMouse(f.viewport(), QEvent::MouseButtonRelease, flat, Qt::NoButton);
        QTest::qWait(kTestHold.count() + 50);
        QCOMPARE(menu.size(), 2);
    }

    // The handheld's rows are as high as its policy asks, so that a finger hits one row: the
    // whole height of a row is its target, its pictures sit in its middle, the rename box
    // covers it. The desktop's rows keep the height of their content.
    void handheldRowsAreTallEnoughForAFinger()
    {
        constexpr int kFingerRow = 40;
        Fixture f("First\n  Child\nSecond\n");
        const int desktopRow = f.view->rowRect(f.item(u"First")).height();
        QVERIFY(desktopRow < kFingerRow);

        f.view->setInputPolicy<HandheldTreeInput>(kTestHold, kFingerRow);
        QApplication::processEvents();
        NoteItem *second = f.item(u"Second");
        for (const TreeNode *node :
             {static_cast<TreeNode *>(f.item(u"First")), static_cast<TreeNode *>(f.item(u"Child")),
              static_cast<TreeNode *>(second)})
            QCOMPARE(f.view->rowRect(node).height(), kFingerRow);
        QCOMPARE(f.view->rowRect(second).top() - f.view->rowRect(f.item(u"First")).top(), 2 * kFingerRow);

        const QColor base = f.view->palette().color(QPalette::Active, QPalette::Base);
        // The check box sits in the middle of its finger-wide slot, after the expand button's.
        const QPoint box(kFingerRow + (kFingerRow - kSlot) / 2,
                         f.view->rowRect(second).top() + (kFingerRow - kSlot) / 2);
        QVERIFY(sameRegion(f.grab(), box, stateImageOnBase(StateImages::CheckClear, base)));

        // Taps near the bottom edge of a row still hit its name and its status box.
        const int nearBottom = f.view->rowRect(second).bottom() - 2;
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, QPoint(120, nearBottom));
        QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(second));
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, QPoint(kFingerRow + 4, nearBottom));
        QCOMPARE(second->percentComplete(), uint16_t(100));

        f.view->startRename();
        QVERIFY(f.view->isRenaming());
        QCOMPARE(f.view->renameEditor()->geometry().height(), kFingerRow);
        QTest::keyClick(f.view->renameEditor(), Qt::Key_Escape);

        f.view->setInputPolicy<DesktopTreeInput>();
        QApplication::processEvents();
        QCOMPARE(f.view->rowRect(second).height(), desktopRow);
    }

    // The handheld's expand buttons and check boxes are a finger wide, its rows a finger
    // high: a tap near the far edge of either still opens or ticks; the desktop's parts keep
    // the width of their pictures, on the same rows.
    void handheldButtonsAreAFingerWide()
    {
        constexpr int kFinger = 40;
        Fixture f("Parent\n  Child\n    Leaf\nTask\n");
        NoteItem *parent = f.item(u"Parent");
        NoteItem *child = f.item(u"Child");
        struct Case {
            NoteItem *row;
            int x;
            RowZone handheld, desktop;
        };
        const int second = RowPainter::kIndent; // where a second-level row's expand button starts
        const Case cases[] = {
            {parent, 2, RowZone::Expand, RowZone::Expand},
            {parent, kFinger - 2, RowZone::Expand, RowZone::Icon},
            {parent, kFinger + 2, RowZone::Status, RowZone::Icon},
            {parent, 2 * kFinger - 2, RowZone::Status, RowZone::Name},
            {child, second + kFinger - 2, RowZone::Expand, RowZone::Icon},
            {child, second + 2 * kFinger - 2, RowZone::Status, RowZone::Name},
        };
        const auto zonesAre = [&](bool handheld) {
            for (const Case &c : cases)
                if (f.view->zoneAt(f.inRow(c.row, c.x)) != (handheld ? c.handheld : c.desktop))
                    return QString::number(c.x);
            return QString();
        };
        QCOMPARE(zonesAre(false), QString());
        f.view->setInputPolicy<HandheldTreeInput>(kTestHold, kFinger);
        QApplication::processEvents();
        QCOMPARE(zonesAre(true), QString());

        // The pictures are drawn in the middle of the wider slots.
        const QColor base = f.view->palette().color(QPalette::Active, QPalette::Base);
        const int drop = (kFinger - kSlot) / 2;
        const QRect row = f.view->rowRect(f.item(u"Task"));
        QVERIFY(sameRegion(f.grab(), QPoint(kFinger + drop, row.top() + drop),
                           stateImageOnBase(StateImages::CheckClear, base)));

        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.inRow(child, second + kFinger - 2));
        QVERIFY(!child->isExpanded());
        NoteItem *task = f.item(u"Task");
        const int taskBottom = f.view->rowRect(task).bottom(); // moved up: the leaf is hidden
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, QPoint(2 * kFinger - 2, taskBottom - 2));
        QCOMPARE(task->percentComplete(), uint16_t(100));

        f.view->setInputPolicy<DesktopTreeInput>();
        QApplication::processEvents();
        QCOMPARE(zonesAre(false), QString());
    }

    // With "longer tap to edit" on, a tap on the name of the entry that was selected already
    // opens the rename box; the tap that selects it does not, and with the option off a tap
    // is only reported.
    void handheldLongerTapEditsTheSelectedItem()
    {
        Fixture f("First\nSecond\n");
        HandheldTreeInput &input = useHandheld(f);
        NoteItem *second = f.item(u"Second");
        QSignalSpy tapped(f.view.get(), &ItemTreeView::nameClicked);
        const QPoint name = f.inRow(second, 120);

        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, name);
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, name);
        QVERIFY(!f.view->isRenaming());
        QCOMPARE(tapped.size(), 2);

        input.setLongerTapToEdit(true);
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.inRow(f.item(u"First"), 120));
        QVERIFY(!f.view->isRenaming());
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, name);
        QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(second));
        QVERIFY(!f.view->isRenaming());
        QCOMPARE(tapped.size(), 4);
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, name);
        QVERIFY(f.view->isRenaming());
        QCOMPARE(tapped.size(), 4);
        QLineEdit *box = f.view->renameEditor();
        QCOMPARE(box->selectedText(), QStringLiteral("Second"));
        QTest::keyClicks(box, QStringLiteral("Renamed"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(second->name(), Text(u"Renamed"));

        // A tap on the status box of the selected item changes the status, not the name.
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {},
                          f.inRow(second, HandheldTreeInput::kBaseRowHeight + 4));
        QVERIFY(!f.view->isRenaming());
        QCOMPARE(second->percentComplete(), uint16_t(100));
    }

    // A drop on the upper or lower quarter of a row puts the item before or after it, with a
    // line where it lands; the middle makes it the row's last child. Each is one step.
    void dropZonesOfARow()
    {
        const struct {
            const char *zone;
            double at; // from the top of the row, as a part of its height
            DropPlace place;
            const char *expected;
        } cases[] = {
            {"upper quarter", 0.1, DropPlace::Before, "B\n  B1\nA\nC\n"},
            {"middle", 0.5, DropPlace::Into, "B\n  B1\nC\n  A\n"},
            {"lower quarter", 0.9, DropPlace::After, "B\n  B1\nC\nA\n"},
        };
        for (const auto &c : cases) {
            Fixture f("A\nB\n  B1\nC\n");
            NoteItem *source = f.item(u"A");
            const QRect row = f.view->rowRect(f.item(u"C"));
            const QPoint drop(120, row.top() + int(row.height() * c.at));
            const QPoint press = f.inRow(source, 120);
            sendMouse(f.viewport(), QEvent::MouseButtonPress, press, Qt::LeftButton);
            sendMouse(f.viewport(), QEvent::MouseMove, press + QPoint(0, ItemTreeView::kDragDistance + 1),
                      Qt::LeftButton);
            sendMouse(f.viewport(), QEvent::MouseMove, drop, Qt::LeftButton);
            QCOMPARE(f.view->dropTarget(), static_cast<TreeNode *>(f.item(u"C")));
            QVERIFY2(f.view->dropPlace() == c.place, c.zone);
            // The line shows at the row's edge for a place beside the row; the middle lights the
            // row alone.
            const QImage shot = f.grab();
            const QRgb highlight = f.view->palette().color(QPalette::Highlight).rgb();
            const int x = f.viewport()->width() - 3;
            const auto lineAt = [&](int y) {
                return shot.pixel(x, y - 1) == highlight || shot.pixel(x, y) == highlight ||
                       shot.pixel(x, y + 1) == highlight;
            };
            if (c.place == DropPlace::Before)
                QVERIFY(lineAt(row.top()));
            if (c.place == DropPlace::After)
                QVERIFY(lineAt(row.bottom()));
            QCOMPARE(shot.pixel(x, row.top() - 3) == highlight, false);
            sendMouse(f.viewport(), QEvent::MouseButtonRelease, drop, Qt::NoButton);
            QCOMPARE(test::outlineOf(f.document.root()), std::string(c.expected));
            QCOMPARE(f.session.history().undoCount(), size_t(1));
            QVERIFY(f.session.undo());
            QCOMPARE(test::outlineOf(f.document.root()), std::string("A\nB\n  B1\nC\n"));
        }
        // An item beside itself is no place, nor is the list title's side.
        Fixture f("A\nB\n");
        QVERIFY(!f.editor.canDragMove(*f.item(u"A"), *f.item(u"A"), DropPlace::After));
        QVERIFY(!f.editor.canDragMove(*f.item(u"A"), f.document.root(), DropPlace::Before));
        QVERIFY(f.editor.canDragMove(*f.item(u"A"), *f.item(u"B"), DropPlace::After));
    }

    // Enter adds a sibling after the selected item and Ctrl+Enter a last child, each with the
    // rename box open on it. A name given there joins the adding in one step; Esc, or an
    // empty box, takes the never-named item away and leaves no step behind.
    void enterAddsAndNamesInOneStep()
    {
        Fixture f("A\n  A1\n  A2\nB\n");
        f.view->setFocus();
        f.editor.select(f.item(u"A"));
        const std::string before = test::outlineOf(f.document.root());
        struct Case {
            const char *what;
            Qt::KeyboardModifiers modifiers;
            int confirm; // the key that closes the box
            const char *typed;
            const char *expected;
        } cases[] = {
            {"sibling", Qt::NoModifier, Qt::Key_Return, "New", "A\n  A1\n  A2\nNew\nB\n"},
            {"last child", Qt::ControlModifier, Qt::Key_Enter, "Last", "A\n  A1\n  A2\n  Last\nB\n"},
            {"dismissed", Qt::NoModifier, Qt::Key_Escape, "Gone", nullptr},
            {"left empty", Qt::ControlModifier, Qt::Key_Return, "", nullptr},
        };
        for (const Case &c : cases) {
            f.editor.select(f.item(u"A"));
            QTest::keyClick(f.view.get(), Qt::Key_Return, c.modifiers);
            QVERIFY2(f.view->isRenaming(), c.what);
            QVERIFY2(f.editor.selection() != f.item(u"A"), c.what);
            QCOMPARE(f.view->renameEditor()->text(), QString());
            QTest::keyClicks(f.view->renameEditor(), QString::fromLatin1(c.typed));
            QTest::keyClick(f.view->renameEditor(), Qt::Key(c.confirm));
            QVERIFY2(!f.view->isRenaming(), c.what);
            if (!c.expected) {
                QCOMPARE(test::outlineOf(f.document.root()), before);
                QVERIFY2(!f.session.canUndo() && !f.session.canRedo(), c.what);
                QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(f.item(u"A")));
                continue;
            }
            QCOMPARE(test::outlineOf(f.document.root()), std::string(c.expected));
            QCOMPARE(qText(f.editor.selection()->name()), QString::fromLatin1(c.typed));
            QCOMPARE(f.session.history().undoCount(), size_t(1));
            QVERIFY(f.session.undo());
            QCOMPARE(test::outlineOf(f.document.root()), before);
            QVERIFY(f.session.redo());
            QCOMPARE(test::outlineOf(f.document.root()), std::string(c.expected));
            QVERIFY(f.session.undo());
        }
    }

    // Tab and Shift+Tab change the level, Ctrl+Up and Ctrl+Down the place among the
    // siblings; a move the rules refuse leaves the tree as it is.
    void commandKeysMoveTheSelectedItem()
    {
        Fixture f("A\nB\nC\n");
        f.view->setFocus();
        f.editor.select(f.item(u"B"));
        const struct {
            QKeyCombination key;
            const char *expected;
        } steps[] = {
            {QKeyCombination(Qt::Key_Tab), "A\n  B\nC\n"},
            {QKeyCombination(Qt::Key_Tab), "A\n  B\nC\n"}, // B is A's first child now
            {QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab), "A\nB\nC\n"},
            {QKeyCombination(Qt::ControlModifier, Qt::Key_Down), "A\nC\nB\n"},
            {QKeyCombination(Qt::ControlModifier, Qt::Key_Down), "A\nC\nB\n"},
            {QKeyCombination(Qt::ControlModifier, Qt::Key_Up), "A\nB\nC\n"},
            {QKeyCombination(Qt::ControlModifier, Qt::Key_Up), "B\nA\nC\n"},
        };
        for (const auto &step : steps) {
            QTest::keyClick(f.view.get(), step.key.key(), step.key.keyboardModifiers());
            QCOMPARE(test::outlineOf(f.document.root()), std::string(step.expected));
            QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(f.item(u"B")));
        }
        QCOMPARE(f.session.history().undoCount(), size_t(5));
    }

    // The action key asks for the selection's default action once per press, whether it
    // comes as Select or as Enter; the arrows still move and open; without a selection the
    // key does nothing.
    void handheldActionKey()
    {
        Fixture f("A\n  A1\nB\n");
        useHandheld(f);
        QSignalSpy action(f.view.get(), &ItemTreeView::actionRequested);
        QSignalSpy enter(f.view.get(), &ItemTreeView::enterPressed);
        f.view->setFocus();

        QVERIFY(f.view->select(nullptr));
        QTest::keyClick(f.view.get(), Qt::Key_Select);
        QCOMPARE(action.size(), 0);

        f.editor.select(f.item(u"A"));
        QTest::keyClick(f.view.get(), Qt::Key_Select);
        QCOMPARE(action.size(), 1);
        QCOMPARE(action.at(0).at(0).value<TreeNode *>(), f.item(u"A"));
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Select, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(f.view.get(), &repeat);
        QCOMPARE(action.size(), 1);

        QTest::keyClick(f.view.get(), Qt::Key_Left);
        QVERIFY(!f.item(u"A")->isExpanded());
        QTest::keyClick(f.view.get(), Qt::Key_Down);
        QCOMPARE(f.editor.selection(), static_cast<TreeNode *>(f.item(u"B")));
        QTest::keyClick(f.view.get(), Qt::Key_Return);
        QCOMPARE(action.size(), 2);
        QCOMPARE(action.at(1).at(0).value<TreeNode *>(), f.item(u"B"));
        QCOMPARE(enter.size(), 0);
        // Keys the desktop gives a meaning have none here.
        QTest::keyClick(f.view.get(), Qt::Key_F2);
        QVERIFY(!f.view->isRenaming());
    }
};

QTEST_MAIN(ItemTreeViewTest)
#include "itemtreeview-test.moc"
