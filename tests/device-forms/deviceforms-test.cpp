// The handheld's forms driven as a user taps them: what each OK stores, through the editing
// session, as one step to undo.
#ifndef Q_MOC_RUN
#include "core/lifecycle/passwordprompt.h"
#include "core/platform/memorysettingsstore.h"
#include "core/richnote/inknotestream.h"
#include "core/session/documentsession.h"
#include "core/settings/devicesettings.h"
#include "device/forms/deviceforms.h"
#include "device/forms/gridpicker.h"
#include "device/forms/itempropertysheet.h"
#include "device/forms/notepage.h"
#include "device/forms/optionssheet.h"
#include "device/forms/pressandhold.h"
#include "device/forms/quickentrybar.h"
#include "device/forms/smalldialogs.h"
#include "tests/support/modalanswers.h"
#include "tests/support/testsupport.h"
#include "widgets/common/iconbundle.h"
#include "widgets/common/programcaption.h"
#include "widgets/dialogs/optionaldateedit.h"
#include "widgets/ink/inknoteeditor.h"
#include "widgets/ink/inkstrokelayer.h"
#include "widgets/notes/linkspane.h"
#include "widgets/platform/qtext.h"
#endif

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace lumarind;

namespace {

using SheetEdit = std::function<void(ItemPropertySheet &)>;
using ItemCheck = std::function<bool(const NoteItem &, const NoteDocument &)>;
using OptionsEdit = std::function<void(OptionsSheet &)>;
using SettingsCheck = std::function<bool(const DeviceSettings &)>;

/// Runs work on the next modal dialog of type T once it shows.
template<typename T> void onModal(std::function<void(T &)> work)
{
    test::whenModal<T>(std::move(work));
}

/// Accepts the message box that shows next and records its text.
void answerMessage(QString *text)
{
    // Arms an answer for the next message box. The text is written through the pointer when the
    // box shows, so the string must still exist then. Accepting closes the box and lets the form's
    // own check go on.
    test::whenModal<QMessageBox>([text](QMessageBox &box) {
        *text = box.text();
        box.accept();
    });
}

/// Taps the grid entry of a value.
void pick(GridPicker &picker, int value)
{
    // The first click opens the picker's grid; clicking the cell for the value then picks it.
    picker.click();
    QVERIFY(picker.grid());
    QToolButton *cell = picker.cell(value);
    QVERIFY(cell);
    cell->click();
}

/// The lifecycle's questions as the handheld's forms answer them (only the password here).
class FormsUi final : public LifecycleUi {
public:
    // Only the note kind and password questions go to the handheld's forms. The others get fixed
    // answers (no, cancel, no path, Overwrite), so the password tests never depend on them.
    explicit FormsUi(DeviceForms &forms) : m_forms(forms) {}
    bool askYesNo(const Text &, MessageIcon) override { return false; }
    bool askOkCancel(const Text &, MessageIcon) override { return false; }
    void showMessage(const Text &, MessageIcon) override {}
    std::optional<std::string> chooseSavePath() override { return std::nullopt; }
    std::optional<std::string> chooseOpenPath() override { return std::nullopt; }
    std::optional<NoteKind> chooseNoteKind(NoteKind preset) override { return m_forms.noteType(preset); }
    ExternalChangeChoice askExternalChange() override { return ExternalChangeChoice::Overwrite; }
    std::optional<PasswordEntry> askPassword(const PasswordDialogSetup &setup) override
    {
        return m_forms.password(setup);
    }
    void setWaitCursor(bool) override {}

private:
    DeviceForms &m_forms;
};

// One editing session with its settings, a parent window, and the forms built over them. Members
// are built in the order they are declared, and forms takes session, settings and window in its
// initialiser, so those must come before it.
struct Screen {
    DocumentSession session;
    DeviceSettings settings;
    QWidget window;
    IconBundle icons = IconBundle::load(QCoreApplication::applicationDirPath(), nullptr);
    DeviceForms forms{session, settings, &window};
    // The outline's items in outline order, depth first: for "Shopping\n  Bread\n  Milk\nGarden",
    // index 0 is Shopping, 1 is Bread, 2 is Milk and 3 is Garden.
    std::vector<NoteItem *> items;

    explicit Screen(std::string_view outline, NoteKind kind = NoteKind::Plain)
    {
        // Building between beginReplace and endReplace leaves no undo step, so every step count
        // the tests check starts from zero.
        session.beginReplace();
        session.document().newDocument({}, kind);
        items = test::buildOutline(session.document(), outline);
        session.endReplace();
        // The forms keep a pointer to icons. icons is declared before forms, so it is destroyed
        // after them.
        forms.setIcons(&icons);
    }
};

} // namespace

// These std::function aliases serve as QTest data columns, which requires them to be declared as
// Qt meta types.
Q_DECLARE_METATYPE(SheetEdit)
Q_DECLARE_METATYPE(ItemCheck)
Q_DECLARE_METATYPE(OptionsEdit)
Q_DECLARE_METATYPE(SettingsCheck)

class DeviceFormsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setProgramCaption(QStringLiteral("Lumarind")); }

    void sheetStoresEachField_data();
    void sheetStoresEachField();
    void newItemSheet();
    void emptyNameOfExistingItemIsRefused();
    void brokenItemLinksAreDroppedOnOk();
    void plainNotePageStoresTextWithItsZero();
    void richNotePageStoresDrawingsInOneStep();
    void fieldsAndLinksChangedTogetherAreOneStep();
    void percentControlsFollowStatusAndAuto();
    void holdingALinkOffersItsCommandsWithoutOpeningIt();

    void quickEntryAddsOneStepEach_data();
    void quickEntryAddsOneStepEach();
    void quickEntryFollowsTheSelection();
    void quickEntryShowsLongCategoriesWhole();

    void optionsStoreEachOption_data();
    void optionsStoreEachOption();
    void optionsCancelChangesNothing();
    void displayStyleOnlyOnHighResolution();

    void passwordStaysOpenUntilTheRulesPass();
    void passwordOpenModeAsksForThePasswordOnly();
    void textEntryRefusesEmptyText();
};

void DeviceFormsTest::sheetStoresEachField_data()
{
    // Each row pairs one edit on the sheet with the check the stored item must then pass.
    QTest::addColumn<SheetEdit>("edit");
    QTest::addColumn<ItemCheck>("check");
    const auto row = [](const char *name, SheetEdit edit, ItemCheck check) {
        QTest::newRow(name) << edit << check;
    };
    row(
        "name", [](ItemPropertySheet &s) { s.nameBox()->setEditText(QStringLiteral("Groceries")); },
        [](const NoteItem &i, const NoteDocument &) { return i.name() == u"Groceries"; });
    // Priority index 16 is stored as priority 17, because the box's entries start at 1.
    row(
        "priority", [](ItemPropertySheet &s) { s.priorityBox()->setCurrentIndex(16); },
        [](const NoteItem &i, const NoteDocument &) { return i.attributes().priority == 17; });
    // A new category is stored on the item and also added to the document's list.
    row(
        "new category", [](ItemPropertySheet &s) { s.categoryBox()->setEditText(QStringLiteral("Errands")); },
        [](const NoteItem &i, const NoteDocument &d) {
            return i.attributes().category == u"Errands" &&
                   std::find(d.categories().begin(), d.categories().end(), Text(u"Errands")) !=
                       d.categories().end();
        });
    row(
        "status type", [](ItemPropertySheet &s) { s.typeBox()->setCurrentIndex(StatusProgressBar); },
        [](const NoteItem &i, const NoteDocument &) {
            return i.attributes().statusType == StatusProgressBar;
        });
    row(
        "percent", [](ItemPropertySheet &s) { s.percentBox()->setValue(40); },
        [](const NoteItem &i, const NoteDocument &) { return i.attributes().percentComplete == 40; });
    // Completed sets the percent to 100.
    row(
        "completed", [](ItemPropertySheet &s) { s.completedBox()->click(); },
        [](const NoteItem &i, const NoteDocument &) { return i.attributes().percentComplete == 100; });
    // Shopping has two children, one of them done, so turning Auto on replaces the typed 70 with
    // 50.
    row(
        "auto takes the children's percent",
        [](ItemPropertySheet &s) {
            s.percentBox()->setValue(70);
            s.autoBox()->click();
        },
        [](const NoteItem &i, const NoteDocument &) {
            return i.attributes().autoUpdate && i.attributes().percentComplete == 50;
        });
    row(
        "icon", [](ItemPropertySheet &s) { pick(*s.iconPicker(), 805); },
        [](const NoteItem &i, const NoteDocument &) { return i.icon() == 805; });
    row(
        "colour", [](ItemPropertySheet &s) { pick(*s.colourPicker(), 9); },
        [](const NoteItem &i, const NoteDocument &) { return i.attributes().colour == 9; });
    row(
        "italic", [](ItemPropertySheet &s) { s.italicBox()->click(); },
        [](const NoteItem &i, const NoteDocument &) { return i.attributes().italic; });
    // The test sets showIcon before opening the sheet, so this click clears it.
    row(
        "show icon", [](ItemPropertySheet &s) { s.showIconBox()->click(); },
        [](const NoteItem &i, const NoteDocument &) { return !i.attributes().showIcon; });
    // The date box needs setHasDate before its date counts.
    row(
        "due date",
        [](ItemPropertySheet &s) {
            s.dueDateBox()->setHasDate(true);
            s.dueDateBox()->dateEdit()->setDate(QDate(2027, 3, 14));
        },
        [](const NoteItem &i, const NoteDocument &) {
            const CalendarTime &d = i.attributes().dueDate;
            return d.year == 2027 && d.month == 3 && d.day == 14;
        });
    // Nine digits are typed but only seven are stored: the field holds at most seven characters.
    row(
        "duration",
        [](ItemPropertySheet &s) { QTest::keyClicks(s.durationBox(), QStringLiteral("123456789")); },
        [](const NoteItem &i, const NoteDocument &) { return i.attributes().durationText == u"1234567"; });
    row(
        "duration unit", [](ItemPropertySheet &s) { s.unitBox()->setCurrentIndex(3); },
        [](const NoteItem &i, const NoteDocument &) { return i.attributes().durationUnit == 3; });
}

void DeviceFormsTest::sheetStoresEachField()
{
    QFETCH(SheetEdit, edit);
    QFETCH(ItemCheck, check);
    // "Shopping" has two children, one of them done: its automatic percent is 50.
    Screen screen("Shopping\n  Bread\n  Milk\nGarden");
    // items[1] is Bread. Marking it done gives Shopping one of two children done, which is 50
    // percent. These edits go straight to the items, outside the undo history.
    NoteItem &shopping = *screen.items[0];
    screen.items[1]->attributes().percentComplete = 100;
    shopping.attributes().showIcon = true;
    screen.session.editor().select(&shopping);
    // The item as it was before the sheet, to compare with after the undo.
    const ItemAttributes before = shopping.attributes();
    const Text nameBefore = shopping.name();

    // The answer must be armed before itemProperties, which blocks in the sheet's modal loop until
    // OK closes it.
    onModal<ItemPropertySheet>([&](ItemPropertySheet &sheet) {
        edit(sheet);
        sheet.okButton()->click();
    });
    // itemProperties reports true when OK stored the change.
    QVERIFY(screen.forms.itemProperties(ItemPropertySheet::General));
    QVERIFY(check(shopping, screen.session.document()));

    // One OK is one step: undo brings every field back.
    QCOMPARE(screen.session.history().undoCount(), size_t(1));
    QVERIFY(screen.session.undo());
    QVERIFY(shopping.attributes() == before);
    QVERIFY(shopping.name() == nameBefore);
}

void DeviceFormsTest::newItemSheet()
{
    Screen screen("Shopping\nGarden");
    const NoteDocument &document = screen.session.document();
    screen.session.editor().select(&screen.session.document().root());

    // Under the list title the level is Top, and it cannot be changed.
    bool levelLocked = false;
    onModal<ItemPropertySheet>([&](ItemPropertySheet &sheet) {
        levelLocked =
            !sheet.levelBox()->isEnabled() && sheet.levelBox()->currentIndex() == int(InsertLevel::Top);
        sheet.nameBox()->setEditText(QStringLiteral("Travel"));
        sheet.okButton()->click();
    });
    // Child is asked for, but under the list title the new item lands at the end of the top level,
    // after Garden.
    QVERIFY(screen.forms.addItem(InsertLevel::Child));
    QVERIFY(levelLocked);
    QCOMPARE(test::outlineOf(document.root()), std::string("Shopping\nGarden\nTravel\n"));

    // A new item left without a name is dropped, silently and without a step.
    screen.session.editor().select(screen.items[0]);
    const size_t steps = screen.session.history().undoCount();
    onModal<ItemPropertySheet>([](ItemPropertySheet &sheet) {
        sheet.nameBox()->setEditText(QString());
        sheet.okButton()->click();
    });
    // addItem reports false for the dropped item.
    QVERIFY(!screen.forms.addItem(InsertLevel::Child));
    QCOMPARE(screen.session.history().undoCount(), steps);
    QCOMPARE(test::outlineOf(document.root()), std::string("Shopping\nGarden\nTravel\n"));
}

void DeviceFormsTest::emptyNameOfExistingItemIsRefused()
{
    Screen screen("Shopping\nGarden");
    screen.session.editor().select(screen.items[1]);
    QString message;
    bool stayedOpen = false;
    onModal<ItemPropertySheet>([&](ItemPropertySheet &sheet) {
        // The Links page is showing when OK is tapped.
        sheet.pages()->setCurrentIndex(ItemPropertySheet::Links);
        sheet.nameBox()->setEditText(QString());
        answerMessage(&message);
        sheet.okButton()->click();
        // After the refusal the sheet must still be open and back on the General page, where the
        // name field is. reject then closes it, so itemProperties returns false.
        stayedOpen = sheet.isVisible() && sheet.pages()->currentIndex() == ItemPropertySheet::General;
        sheet.reject();
    });
    QVERIFY(!screen.forms.itemProperties(ItemPropertySheet::General));
    QCOMPARE(message, QStringLiteral("Please enter a name."));
    QVERIFY(stayedOpen);
    QVERIFY(screen.items[1]->name() == u"Garden");
}

void DeviceFormsTest::brokenItemLinksAreDroppedOnOk()
{
    Screen screen("Shopping\nGarden\nShed");
    NoteItem &garden = *screen.items[1];
    // Three links: one to Shed, a web address, and an item link whose handle the test expects no
    // item to have.
    garden.links() = {itemLinkText(screen.items[2]->handle()), u"http://example.org",
                      itemLinkText(0x7fff0001)};
    const Text shedLink = itemLinkText(screen.items[2]->handle());
    screen.session.editor().select(&garden);
    QString message;
    int rows = -1;
    onModal<ItemPropertySheet>([&](ItemPropertySheet &sheet) {
        // The message comes as the sheet opens.
        answerMessage(&message);
        // The 10 ms timer is tied to the sheet. It runs after the opening message has been
        // answered and never after the sheet is gone; OK there closes the sheet.
        QTimer::singleShot(10, &sheet, [&] {
            rows = sheet.linksPane()->list()->count();
            sheet.okButton()->click();
        });
    });
    QVERIFY(screen.forms.itemProperties(ItemPropertySheet::Links));
    QCOMPARE(message, QStringLiteral("1 item link(s) are no longer valid because they have been deleted.  "
                                     "These links will be removed."));
    // Two rows show, because the broken link was dropped before the user saw the list.
    QCOMPARE(rows, 2);
    // The remaining links keep their order, with only the broken one taken out.
    QVERIFY((garden.links() == std::vector<Text>{shedLink, u"http://example.org"}));
}

void DeviceFormsTest::fieldsAndLinksChangedTogetherAreOneStep()
{
    Screen screen("Shopping\nGarden\nShed");
    NoteItem &garden = *screen.items[1];
    // A web address and an item link with a handle the test expects no item to have.
    const std::vector<Text> linksBefore{u"http://example.org", itemLinkText(0x7fff0001)};
    garden.links() = linksBefore;
    screen.session.editor().select(&garden);
    QString message;
    // The sheet drops the broken link as it opens; the user renames the item and taps OK.
    onModal<ItemPropertySheet>([&](ItemPropertySheet &sheet) {
        answerMessage(&message);
        QTimer::singleShot(10, &sheet, [&sheet] {
            sheet.nameBox()->setEditText(QStringLiteral("Yard"));
            sheet.okButton()->click();
        });
    });
    QVERIFY(screen.forms.itemProperties(ItemPropertySheet::General));
    QVERIFY(garden.name() == u"Yard");
    QVERIFY((garden.links() == std::vector<Text>{u"http://example.org"}));

    // The link removed on opening and the rename make one step. Undo brings back both the old name
    // and the broken link, and redo applies both again.
    QCOMPARE(screen.session.history().undoCount(), size_t(1));
    QVERIFY(screen.session.undo());
    QVERIFY(garden.name() == u"Garden");
    QVERIFY(garden.links() == linksBefore);
    QVERIFY(screen.session.redo());
    QVERIFY(garden.name() == u"Yard");
    QVERIFY((garden.links() == std::vector<Text>{u"http://example.org"}));
}

void DeviceFormsTest::percentControlsFollowStatusAndAuto()
{
    Screen screen("Shopping\n  Bread");
    NoteItem &item = *screen.items[0];
    // The sheet is built directly over the document, without the session or a modal loop; the test
    // only reads which controls are enabled.
    const ItemPropertySheet::Setup setup{&item, false, InsertLevel::Same, {}, {}};
    ItemPropertySheet sheet(screen.session.document(), screen.icons, setup, ItemPropertySheet::General);
    struct Case {
        int status;
        bool automatic;
        bool percentOpen;
        bool completedOpen;
    };
    // Each case sets status and Auto, then expects the percent and Completed controls open or
    // closed. A check box without Auto closes the percent but leaves Completed open; Auto closes
    // both, whatever the status.
    const Case cases[] = {{StatusNone, false, true, true},
                          {StatusCheckBox, false, false, true},
                          {StatusProgressBar, false, true, true},
                          {StatusProgressBar, true, false, false},
                          {StatusCheckBox, true, false, false}};
    for (const Case &c : cases) {
        sheet.typeBox()->setCurrentIndex(c.status);
        sheet.autoBox()->setChecked(c.automatic);
        QCOMPARE(sheet.percentBox()->isEnabled(), c.percentOpen);
        QCOMPARE(sheet.completedBox()->isEnabled(), c.completedOpen);
    }
}

void DeviceFormsTest::holdingALinkOffersItsCommandsWithoutOpeningIt()
{
    Screen screen("Garden");
    NoteItem &garden = *screen.items[0];
    garden.links() = {u"docs/plan.txt", u"http://example.org"};
    const ItemPropertySheet::Setup setup{&garden, false, InsertLevel::Same, {}, {}};
    ItemPropertySheet sheet(screen.session.document(), screen.icons, setup, ItemPropertySheet::Links);
    LinksPane &pane = *sheet.linksPane();
    QStringList opened;
    LinksPane::Dialogs dialogs;
    // Opening a link is replaced by recording its address, so the test can see what a tap or a
    // release would open.
    dialogs.open = [&](const QUrl &url) { opened << url.toString(); };
    pane.setDialogs(dialogs);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QListWidget &list = *pane.list();
    const auto centre = [&](int row) { return list.visualItemRect(list.item(row)).center(); };

    // Held on the file link: Modify is closed to it, Delete open; the release opens nothing.
    QMap<QString, bool> offered;
    // The timer fires 300 ms after the hold time, while the press is still held (the wait below
    // runs 600 ms past it), so the menu is open. It records each entry's text without its '&' and
    // whether it is enabled, then closes the menu.
    QTimer::singleShot(PressAndHold::kHoldTime + std::chrono::milliseconds(300), [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                offered[action->text().remove(QLatin1Char('&'))] = action->isEnabled();
        menu->close();
    });
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, centre(0));
    QTest::qWait(int((PressAndHold::kHoldTime + std::chrono::milliseconds(600)).count()));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, centre(0));
    QVERIFY(!offered.isEmpty());
    // The default values are the opposite of the expected ones, so an entry missing from the menu
    // fails the compare.
    QCOMPARE(offered.value(QStringLiteral("Modify Link..."), true), false);
    QCOMPARE(offered.value(QStringLiteral("Delete Link"), false), true);
    // Releasing after the hold opened nothing.
    QVERIFY(opened.isEmpty());

    // A tap opens.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(1));
    QCOMPARE(opened, QStringList{QStringLiteral("http://example.org")});
}

void DeviceFormsTest::quickEntryAddsOneStepEach_data()
{
    QTest::addColumn<int>("selected"); // index into the outline's items, -1 the list title
    QTest::addColumn<bool>("asChild");
    QTest::addColumn<QString>("outline");
    // Under the list title both new items go to the end of the top level. On Shopping at the same
    // level they go right after it, and as children they go before Bread.
    QTest::newRow("list title") << -1 << false << "Shopping\n  Bread\nGarden\nNew Item\nNew Item\n";
    QTest::newRow("item, same level") << 0 << false << "Shopping\n  Bread\nNew Item\nNew Item\nGarden\n";
    QTest::newRow("item, as child") << 0 << true << "Shopping\n  New Item\n  New Item\n  Bread\nGarden\n";
}

void DeviceFormsTest::quickEntryAddsOneStepEach()
{
    QFETCH(int, selected);
    QFETCH(bool, asChild);
    QFETCH(QString, outline);
    Screen screen("Shopping\n  Bread\nGarden");
    NoteItem &shopping = *screen.items[0];
    // Shopping's attributes are set directly; an item passes some of them on to the items added
    // under it.
    shopping.attributes().priority = 3;
    shopping.attributes().colour = 5;
    shopping.attributes().statusType = StatusProgressBar;
    shopping.attributes().showIcon = false;
    // A selected value of -1 means the list title, the root.
    TreeNode *entry =
        selected < 0 ? static_cast<TreeNode *>(&screen.session.document().root()) : screen.items[selected];
    QuickEntryBar bar(screen.session, screen.icons);
    // Each add emits renameRequested with the new item as its first argument.
    QSignalSpy renames(&bar, &QuickEntryBar::renameRequested);
    const std::string before = test::outlineOf(screen.session.document().root());
    for (int round = 0; round < 2; ++round) {
        // The selection and the bar are set again each round, so both adds start from the same
        // entry.
        screen.session.editor().select(entry);
        bar.showEntry(entry);
        // The child button is set only for an item; on the list title it is already checked and
        // closed (see quickEntryFollowsTheSelection).
        if (selected >= 0)
            bar.childButton()->setChecked(asChild);
        bar.categoryBox()->setEditText(QStringLiteral("Errands"));
        pick(*bar.iconPicker(), 806);
        bar.italicButton()->setChecked(true);
        bar.addButton()->click();
        // One signal per add.
        QCOMPARE(renames.count(), round + 1);
        auto *added = renames.last().at(0).value<NoteItem *>();
        QVERIFY(added && added->name() == u"New Item");
        const ItemAttributes &a = added->attributes();
        QVERIFY(a.category == u"Errands" && a.italic && added->icon() == 806);
        // An item passes on its priority, status, colour and icon display; the title nothing.
        const ItemAttributes fresh;
        QCOMPARE(a.priority, selected < 0 ? fresh.priority : uint16_t(3));
        QCOMPARE(a.colour, selected < 0 ? fresh.colour : uint16_t(5));
        QCOMPARE(a.statusType, selected < 0 ? fresh.statusType : uint16_t(StatusProgressBar));
        QCOMPARE(a.showIcon, selected < 0 ? fresh.showIcon : false);
    }
    QCOMPARE(QString::fromStdString(test::outlineOf(screen.session.document().root())), outline);
    // The typed category joins the bar's own list.
    QVERIFY(bar.categoryBox()->findText(QStringLiteral("Errands")) >= 0);
    // Each item was one step.
    QCOMPARE(screen.session.history().undoCount(), size_t(2));
    // Two undos take the outline back to how it was before the bar was used.
    screen.session.undo();
    screen.session.undo();
    QCOMPARE(test::outlineOf(screen.session.document().root()), before);
}

void DeviceFormsTest::quickEntryFollowsTheSelection()
{
    Screen screen("Shopping\nGarden");
    NoteItem &garden = *screen.items[1];
    // Set directly on the item, so the bar can be seen to pick them up.
    garden.attributes().category = u"Outdoors";
    garden.attributes().italic = true;
    garden.setIcon(807);
    QuickEntryBar bar(screen.session, screen.icons);
    bar.showEntry(&garden);
    // showEntry loads the bar from the item: its category, icon and italic.
    QCOMPARE(bar.categoryBox()->currentText(), QStringLiteral("Outdoors"));
    QCOMPARE(bar.iconPicker()->value(), 807);
    QVERIFY(bar.italicButton()->isChecked());
    QVERIFY(bar.childButton()->isEnabled());
    bar.childButton()->setChecked(false);

    // On the list title the bar goes back to an empty category, kNewItemIcon and no italic. The
    // child button is forced checked and closed, which overrides the false set above.
    bar.showEntry(&screen.session.document().root());
    QCOMPARE(bar.categoryBox()->currentText(), QString());
    QCOMPARE(bar.iconPicker()->value(), int(kNewItemIcon));
    QVERIFY(!bar.italicButton()->isChecked());
    QVERIFY(bar.childButton()->isChecked() && !bar.childButton()->isEnabled());
}

// On a handheld-sized screen the category box takes the room the buttons leave: a long
// category shows whole in the box, its list is wide enough for it, and the tooltip names it.
void DeviceFormsTest::quickEntryShowsLongCategoriesWhole()
{
    const QString longName = QStringLiteral("Household repairs and garden");
    Screen screen("Shopping\nGarden");
    screen.items[1]->attributes().category = toText(longName);
    screen.items[0]->attributes().category = u"Food";
    QuickEntryBar bar(screen.session, screen.icons);
    // The category list comes from the source given here, not from the document.
    bar.setCategorySource([&] { return std::vector<Text>{u"Food", toText(longName)}; });
    // 480 pixels wide and one bar row high.
    bar.resize(480, QuickEntryBar::barHeight(1));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.showEntry(screen.items[1]);

    QComboBox &box = *bar.categoryBox();
    QCOMPARE(box.currentText(), longName);
    // The line edit is at least as wide as the long name's text, and the dropdown list's minimum
    // width is greater than it.
    QVERIFY(box.lineEdit()->width() >= box.lineEdit()->fontMetrics().horizontalAdvance(longName));
    QVERIFY(box.view()->minimumWidth() > box.view()->fontMetrics().horizontalAdvance(longName));
    QCOMPARE(box.toolTip(), longName);
    // The buttons keep their size for a finger, all inside the bar.
    for (QWidget *button :
         {static_cast<QWidget *>(bar.italicButton()), static_cast<QWidget *>(bar.childButton()),
          static_cast<QWidget *>(bar.addButton())}) {
        QVERIFY(button->width() >= kTapHeight && button->height() >= kTapHeight);
        QVERIFY(bar.rect().contains(button->geometry()));
    }
}

// styleChanged is the value optionsApplied must carry; only the display style row sets it true.
void DeviceFormsTest::optionsStoreEachOption_data()
{
    QTest::addColumn<OptionsEdit>("edit");
    QTest::addColumn<SettingsCheck>("check");
    QTest::addColumn<bool>("styleChanged");
    const auto row = [](const char *name, OptionsEdit edit, SettingsCheck check, bool styleChanged = false) {
        QTest::newRow(name) << edit << check << styleChanged;
    };
    using S = DeviceSettings;
    // Font size index 6 is stored as 120.
    row(
        "font size", [](OptionsSheet &o) { o.fontSizeBox()->setCurrentIndex(6); },
        [](const S &s) { return s.fontSize == 120; });
    row(
        "bold", [](OptionsSheet &o) { o.boldBox()->click(); },
        [](const S &s) { return s.hasFlag(S::FlagBold); });
    row(
        "normal font for completed", [](OptionsSheet &o) { o.normalFontBox()->click(); },
        [](const S &s) { return s.hasFlag(S::FlagNormalFontForCompleted); });
    row(
        "calendar categories", [](OptionsSheet &o) { o.calendarCategoriesBox()->click(); },
        [](const S &s) { return s.hasFlag(S::FlagOutlookCategories); });
    row(
        "progress bar colour", [](OptionsSheet &o) { pick(*o.progressColourPicker(), 12); },
        [](const S &s) { return s.prgColour == 12; });
    row(
        "compact mode", [](OptionsSheet &o) { o.displayStyleBox()->setCurrentIndex(1); },
        [](const S &s) { return s.dispMode; }, true);
    row(
        "longer tap", [](OptionsSheet &o) { o.longerTapBox()->click(); },
        [](const S &s) { return s.hasFlag(S::FlagLongerTapToEdit); });
    row(
        "word processor", [](OptionsSheet &o) { o.wordProcessorBox()->click(); },
        [](const S &s) { return s.wordDirect; });
    row(
        "xml encoding", [](OptionsSheet &o) { o.xmlEncodingBox()->setCurrentIndex(5); },
        [](const S &s) { return s.xmlEncode == 5; });
    // Case-sensitive find is stored as the absence of FlagFindIgnoresCase, so ticking it clears
    // that flag.
    row(
        "case sensitive find", [](OptionsSheet &o) { o.caseSensitiveBox()->click(); },
        [](const S &s) { return s.caseSensitiveFind() && !s.hasFlag(S::FlagFindIgnoresCase); });
    // In the same way, delete-after-export is stored by clearing FlagKeepItemsAfterExport.
    row(
        "delete items after export", [](OptionsSheet &o) { o.deleteAfterExportBox()->click(); },
        [](const S &s) { return s.deleteItemsAfterExport() && !s.hasFlag(S::FlagKeepItemsAfterExport); });
}

void DeviceFormsTest::optionsStoreEachOption()
{
    QFETCH(OptionsEdit, edit);
    QFETCH(SettingsCheck, check);
    QFETCH(bool, styleChanged);
    DeviceSettings settings;
    // A bit no option shows, and the quick entry bar's, stay as they were.
    settings.flags |= 0x1 | DeviceSettings::FlagQuickEntryBar;
    MemorySettingsStore store;
    // The sheet edits settings in place and writes to store on OK. With true as the third
    // argument, the display style box stays in use (compare displayStyleOnlyOnHighResolution).
    OptionsSheet sheet(settings, &store, true);
    QSignalSpy applied(&sheet, &OptionsSheet::optionsApplied);
    // Each check fails on default settings, so a pass after OK can only come from the edit.
    QVERIFY(!check(settings));
    edit(sheet);
    QVERIFY(!check(settings)); // nothing is stored before OK
    sheet.okButton()->click();
    QVERIFY(check(settings));
    QVERIFY(settings.hasFlag(0x1) && settings.hasFlag(DeviceSettings::FlagQuickEntryBar));
    QCOMPARE(applied.count(), 1);
    // optionsApplied carries one bool: whether the display style changed.
    QCOMPARE(applied.at(0).at(0).toBool(), styleChanged);
    // The store holds what the settings hold.
    QVERIFY(sheet.stored());
    DeviceSettings reread;
    // Settings loaded fresh from the store must have the same flags, bit for bit, including the
    // two set above.
    reread.load(store);
    QVERIFY(check(reread));
    QCOMPARE(reread.flags, settings.flags);
}

void DeviceFormsTest::optionsCancelChangesNothing()
{
    DeviceSettings settings;
    MemorySettingsStore store;
    OptionsSheet sheet(settings, &store, true);
    QSignalSpy applied(&sheet, &OptionsSheet::optionsApplied);
    sheet.boldBox()->click();
    // Both changes are thrown away on cancel: the settings keep their default size of 80, and the
    // store gets no Flags value.
    sheet.fontSizeBox()->setCurrentIndex(0);
    sheet.cancelButton()->click();
    QCOMPARE(applied.count(), 0);
    QVERIFY(!settings.hasFlag(DeviceSettings::FlagBold) && settings.fontSize == 80);
    QVERIFY(!store.readDword({}, "Flags"));
}

void DeviceFormsTest::displayStyleOnlyOnHighResolution()
{
    // An old size that the list does not offer is kept through an OK.
    DeviceSettings settings;
    settings.fontSize = 110;
    // With no store and false as the third argument, the display style box is hidden and closed,
    // so choosing entry 1 stores nothing.
    OptionsSheet sheet(settings, nullptr, false);
    QVERIFY(sheet.displayStyleBox()->isHidden() && !sheet.displayStyleBox()->isEnabled());
    sheet.displayStyleBox()->setCurrentIndex(1);
    QSignalSpy applied(&sheet, &OptionsSheet::optionsApplied);
    // OK still applies once and keeps 110, a size the list does not offer. It reports nothing
    // stored, since there is no store.
    sheet.okButton()->click();
    QVERIFY(!settings.dispMode);
    QCOMPARE(settings.fontSize, uint16_t(110));
    QCOMPARE(applied.count(), 1);
    QVERIFY(!sheet.stored());
}

void DeviceFormsTest::passwordStaysOpenUntilTheRulesPass()
{
    Screen screen("Shopping");
    FormsUi ui(screen.forms);
    const LifecycleTexts texts = LifecycleTexts::device();
    // The prompt asks its questions through FormsUi, which opens the handheld's password dialog.
    PasswordPrompt prompt(ui, texts);
    QStringList messages;
    QList<bool> openAfter;
    onModal<PasswordDialog>([&](PasswordDialog &dialog) {
        // Fills the three fields, arms an answer for the message, and taps OK. It then records the
        // message and whether the dialog stayed open.
        const auto tryOk = [&](const QString &old, const QString &fresh, const QString &confirm) {
            dialog.passwordEdit()->setText(old);
            dialog.newEdit()->setText(fresh);
            dialog.confirmEdit()->setText(confirm);
            QString message;
            answerMessage(&message);
            dialog.okButton()->click();
            messages << message;
            openAfter << dialog.isVisible();
        };
        QVERIFY(dialog.message()->text().startsWith(QStringLiteral("Enter a new password")));
        tryOk(QStringLiteral("Secret"), QStringLiteral("tulip"), QStringLiteral("tulip")); // wrong case
        // The right password this time, but the new password and its confirmation differ.
        tryOk(QStringLiteral("secret"), QStringLiteral("tulip"), QStringLiteral("tulips"));
        // At most 15 characters go into each field.
        dialog.passwordEdit()->setText(QStringLiteral("secret"));
        dialog.newEdit()->clear();
        dialog.confirmEdit()->clear();
        // Eighteen characters are typed into each field, but only the first fifteen,
        // "0123456789abcde", are kept. Both fields then match, and OK closes the dialog without a
        // message.
        QTest::keyClicks(dialog.newEdit(), QStringLiteral("0123456789abcdefgh"));
        QTest::keyClicks(dialog.confirmEdit(), QStringLiteral("0123456789abcdefgh"));
        dialog.okButton()->click();
    });
    // change is given the current password "secret" and returns the new one once the dialog closes
    // with OK.
    const std::optional<Text> changed = prompt.change(u"secret");
    QCOMPARE(
        messages,
        QStringList({QStringLiteral("The password is not correct. Please enter the password and try again."),
                     QStringLiteral("The new password and confirmation do not match. Please try again.")}));
    QCOMPARE(openAfter, QList<bool>({true, true}));
    QVERIFY(changed && *changed == u"0123456789abcde");
}

void DeviceFormsTest::passwordOpenModeAsksForThePasswordOnly()
{
    Screen screen("Shopping");
    FormsUi ui(screen.forms);
    const LifecycleTexts texts = LifecycleTexts::device();
    PasswordPrompt prompt(ui, texts);
    bool newFieldsClosed = false;
    QString message;
    onModal<PasswordDialog>([&](PasswordDialog &dialog) {
        // Opening a file needs only the current password, so the new and confirmation fields are
        // closed.
        newFieldsClosed = !dialog.newEdit()->isEnabled() && !dialog.confirmEdit()->isEnabled();
        message = dialog.message()->text();
        dialog.passwordEdit()->setText(QStringLiteral("secret"));
        dialog.okButton()->click();
    });
    // verify returns true for a matching password.
    QVERIFY(prompt.verify(u"secret"));
    QVERIFY(newFieldsClosed);
    QCOMPARE(message, QStringLiteral(
                          "This Lumarind file is protected with a password. Please enter a valid password."));
}

void DeviceFormsTest::textEntryRefusesEmptyText()
{
    Screen screen("Shopping");
    QString message;
    bool stayed = false;
    int limit = 0;
    onModal<TextEntryDialog>([&](TextEntryDialog &dialog) {
        // The limit is read before any edit: the 260 passed in becomes a maxLength of 259.
        limit = dialog.edit()->maxLength();
        dialog.edit()->clear();
        answerMessage(&message);
        // Empty text is refused with a message and the dialog stays open; the second OK, with an
        // address filled in, closes it.
        dialog.okButton()->click();
        stayed = dialog.isVisible();
        dialog.edit()->setText(QStringLiteral("http://example.org"));
        dialog.okButton()->click();
    });
    // textEntry blocks until the second OK and returns the accepted text.
    const std::optional<QString> text =
        screen.forms.textEntry(QStringLiteral("Enter URL:"), 260, QStringLiteral("http://"), false);
    QCOMPARE(message, QStringLiteral("Please enter some text."));
    QVERIFY(stayed);
    QCOMPARE(limit, 259);
    QCOMPARE(text.value_or(QString()), QStringLiteral("http://example.org"));
}

void DeviceFormsTest::plainNotePageStoresTextWithItsZero()
{
    Screen screen("Shopping\nGarden");
    NoteItem &shopping = *screen.items[0];
    screen.session.editor().select(&shopping);

    // The note and the name change together: one step to undo.
    onModal<ItemPropertySheet>([](ItemPropertySheet &sheet) {
        // With Note asked for, the sheet opens on the Note page, and a plain document gives it a
        // plain text editor.
        QCOMPARE(sheet.pages()->currentIndex(), int(ItemPropertySheet::Note));
        QPlainTextEdit *box = sheet.notePage()->plainEditor();
        QVERIFY(box);
        QTest::keyClicks(box, QStringLiteral("ab"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("c"));
        sheet.nameBox()->setEditText(QStringLiteral("Groceries"));
        sheet.okButton()->click();
    });
    QVERIFY(screen.forms.itemProperties(ItemPropertySheet::Note));
    // Return is stored as CR LF, so "ab", Return, "c" becomes "ab\r\nc".
    const std::u16string stored = u"ab\r\nc";
    // note() holds bytes: 5 UTF-16 units plus a terminating zero, at 2 bytes each, make 12.
    QCOMPARE(shopping.note().size(), (stored.size() + 1) * 2);
    QCOMPARE(shopping.plainNoteText(), Text(stored));
    QCOMPARE(screen.session.history().undoCount(), size_t(1));

    // OK without typing stores nothing; an emptied box stores an empty note.
    onModal<ItemPropertySheet>([](ItemPropertySheet &sheet) { sheet.okButton()->click(); });
    // With nothing typed, OK stores nothing and adds no step.
    screen.forms.itemProperties(ItemPropertySheet::Note);
    QCOMPARE(screen.session.history().undoCount(), size_t(1));
    onModal<ItemPropertySheet>([](ItemPropertySheet &sheet) {
        // The editor gets focus, then Clear All is found in the edit menu by its text. An emptied
        // box stores a note of zero bytes, with no terminating zero.
        sheet.notePage()->plainEditor()->setFocus();
        for (QAction *action : sheet.notePage()->editMenu()->actions())
            if (action->text() == QStringLiteral("Clear All"))
                action->trigger();
        sheet.okButton()->click();
    });
    QVERIFY(screen.forms.itemProperties(ItemPropertySheet::Note));
    QVERIFY(shopping.note().empty());

    // The first undo brings back the text. The second takes the note back to empty and the name
    // back to "Shopping", because the first OK changed both in one step.
    QVERIFY(screen.session.undo());
    QCOMPARE(shopping.plainNoteText(), Text(stored));
    QVERIFY(screen.session.undo());
    QVERIFY(shopping.note().empty());
    QVERIFY(shopping.name() == Text(u"Shopping"));
}

void DeviceFormsTest::richNotePageStoresDrawingsInOneStep()
{
    Screen screen("Shopping\nGarden", NoteKind::Rich);
    NoteItem &shopping = *screen.items[0];
    NoteItem &garden = *screen.items[1];
    // Rich text with one voice clip, written in the note stream format. Garden gets the same bytes
    // minus the last three, which cannot be read.
    InkNote original;
    original.rtf = "{\\rtf1\\ansi Bread and milk\\par}";
    original.voiceClips.push_back({5, 400, "audio/ogg", "OggS sound"});
    const std::string stream = InkNoteStream::write(original);
    shopping.setNote(std::vector<uint8_t>(stream.begin(), stream.end()));
    const std::vector<uint8_t> damaged(stream.begin(), stream.end() - 3);
    garden.setNote(std::vector<uint8_t>(damaged));
    screen.session.editor().select(&shopping);

    // Draw a stroke with the Draw button, then OK: the clip and the text stay, the drawing joins.
    onModal<ItemPropertySheet>([](ItemPropertySheet &sheet) {
        InkNoteEditor *ink = sheet.notePage()->inkEditor();
        QVERIFY(ink);
        // The ink editor wraps to the window, and the Draw button switches it to the drawing view.
        QVERIFY(ink->wrapsToWindow());
        sheet.notePage()->drawButton()->click();
        QCOMPARE(ink->view(), InkNoteEditor::View::Drawing);
        QWidget *layer = ink->strokeLayer();
        // A stroke from (30, 90) to (60, 120) in the layer. The stored points (20, 60) and (40,
        // 80) are two thirds of these coordinates.
        QTest::mousePress(layer, Qt::LeftButton, {}, QPoint(30, 90));
        QTest::mouseMove(layer, QPoint(60, 120));
        QTest::mouseRelease(layer, Qt::LeftButton, {}, QPoint(60, 120));
        sheet.okButton()->click();
    });
    QVERIFY(screen.forms.itemProperties(ItemPropertySheet::Note));
    auto note = InkNoteStream::read(shopping.note());
    QVERIFY(note);
    // The voice clip survives with its audio unchanged, and the stroke becomes the note's one
    // drawing.
    QCOMPARE(note->voiceClips.size(), size_t(1));
    QCOMPARE(note->voiceClips[0].audio, original.voiceClips[0].audio);
    QCOMPARE(note->drawings.size(), size_t(1));
    QCOMPARE(note->drawings[0].strokes[0].points, (std::vector<InkPoint>{{20, 60}, {40, 80}}));
    QCOMPARE(screen.session.history().undoCount(), size_t(1));
    QVERIFY(screen.session.undo());
    // Undo gives back exactly the bytes written before.
    QCOMPARE(shopping.note(), std::vector<uint8_t>(stream.begin(), stream.end()));

    // A note that cannot be read is shown read-only and OK leaves it as it was.
    screen.session.editor().select(&garden);
    onModal<ItemPropertySheet>([](ItemPropertySheet &sheet) {
        InkNoteEditor *ink = sheet.notePage()->inkEditor();
        // The shortened stream counts as damaged, and its typing view shows a placeholder. Typing
        // and then Clear All must still leave the stored bytes alone.
        QVERIFY(ink->isDamaged());
        QVERIFY(!ink->typingView()->placeholderText().isEmpty());
        QTest::keyClicks(ink->typingView(), QStringLiteral("typed"));
        ink->clearAll();
        sheet.okButton()->click();
    });
    // OK on the damaged note adds no step, and the bytes stay as they were.
    const size_t steps = screen.session.history().undoCount();
    screen.forms.itemProperties(ItemPropertySheet::Note);
    QCOMPARE(screen.session.history().undoCount(), steps);
    QCOMPARE(garden.note(), damaged);
}

QTEST_MAIN(DeviceFormsTest)
#include "deviceforms-test.moc"
