// A second program's window built from the shared widgets alone, without the desktop
// program: the item tree, the note and links panes with their controller, and Find, under a
// caption of its own.
#ifndef Q_MOC_RUN
#include "core/lifecycle/lifecycleports.h"
#include "core/richnote/noteplaintext.h"
#include "core/session/documentsession.h"
#include "core/settings/appsettings.h"
#include "tests/support/testsupport.h"
#include "widgets/calendar/calendardialogs.h"
#include "widgets/common/programcaption.h"
#include "widgets/common/programmessages.h"
#include "widgets/find/findresultswindow.h"
#include "widgets/notes/linkspane.h"
#include "widgets/notes/notepane.h"
#include "widgets/notes/selectitemdialog.h"
#include "widgets/shell/findcontroller.h"
#include "widgets/shell/notecontroller.h"
#include "widgets/tree/itemtreeview.h"
#endif

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QSplitter>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace lumarind;

namespace {

const QString kCaption = QStringLiteral("Pocket Lumarind");

/// The second program's answers: its messages are recorded.
class RecordingUi final : public LifecycleUi {
public:
    std::vector<Text> messages;
    bool askYesNo(const Text &message, MessageIcon) override { return messages.push_back(message), false; }
    bool askOkCancel(const Text &message, MessageIcon) override { return messages.push_back(message), false; }
    void showMessage(const Text &message, MessageIcon) override { messages.push_back(message); }
    std::optional<std::string> chooseSavePath() override { return std::nullopt; }
    std::optional<std::string> chooseOpenPath() override { return std::nullopt; }
    std::optional<NoteKind> chooseNoteKind(NoteKind) override { return std::nullopt; }
    ExternalChangeChoice askExternalChange() override { return ExternalChangeChoice::Overwrite; }
    std::optional<PasswordEntry> askPassword(const PasswordDialogSetup &) override { return std::nullopt; }
    void setWaitCursor(bool) override {}
};

/// The minimal shell: a window with the tree on the left and the note and links panes on the
/// right, wired as a program wires them.
struct Shell {
    DocumentSession session;
    AppSettings settings;
    RecordingUi ui;
    QSplitter window;
    ItemTreeView *tree = nullptr;
    NotePane *notes = nullptr;
    LinksPane *links = nullptr;
    NoteController *controller = nullptr;
    std::unique_ptr<FindController> find;
    std::vector<NoteItem *> items;

    Shell()
    {
        setProgramCaption(kCaption);
        session.beginReplace();
        session.document().newDocument({}, NoteKind::Plain);
        items = test::buildOutline(session.document(), "Shopping\n  Bread\nGarden");
        session.endReplace();
        tree = new ItemTreeView(session, &window);
        // A touch shell: taps, holds and the action key instead of the desktop's mouse.
        tree->setInputPolicy<HandheldTreeInput>();
        auto *panes = new QSplitter(Qt::Vertical, &window);
        notes = new NotePane(panes);
        links = new LinksPane(panes);
        notes->setNoteKind(NoteKind::Plain);
        controller = new NoteController(session, *notes, *links, &window);
        QObject::connect(tree, &ItemTreeView::selectionAboutToChange, controller,
                         [this](TreeNode *previous) { controller->commit(previous); });
        QObject::connect(tree, &ItemTreeView::selectionChanged, controller,
                         [this](TreeNode *current) { controller->showItem(current); });
        find = std::make_unique<FindController>(session, settings, ui, *tree, &window);
        window.resize(600, 400);
        window.show();
    }
    QString noteOf(const NoteItem &item) const
    {
        return QString::fromStdU16String(notePlainText(item, session.document().noteKind()));
    }
};

} // namespace

class SecondShellTest : public QObject {
    Q_OBJECT
private slots:
    // Typing into the note and selecting another item stores the note through the session;
    // Find then lists it, and Undo takes it back.
    void treeNoteAndFindWorkTogether()
    {
        Shell s;
        NoteItem *bread = s.items[1];
        QVERIFY(s.tree->revealItem(*bread));
        QVERIFY(s.notes->editor()->isEnabled());
        QTest::keyClicks(s.notes->editor(), QStringLiteral("wholemeal"));
        QVERIFY(s.tree->select(s.items[2]));
        QCOMPARE(s.noteOf(*bread), QStringLiteral("wholemeal"));
        QVERIFY(s.session.document().isModified());

        FindForm form = FindForm::cleared(true);
        form.phrase = u"wholemeal";
        s.find->search(form);
        QVERIFY(s.ui.messages.empty());
        FindResultsWindow *results = s.find->resultsWindow();
        QVERIFY(results);
        QCOMPARE(results->list()->count(), 1);
        QCOMPARE(results->list()->item(0)->text(), QStringLiteral("Bread"));

        // The find results follow the document: undone, the note no longer matches, but the
        // item stays listed until the next search; a removed item would leave the list.
        QVERIFY(s.session.undo());
        QVERIFY(s.noteOf(*bread).isEmpty());
        QVERIFY(!s.session.document().isModified());
    }

    // The shared widgets' message boxes carry the caption the program set.
    void messagesCarryTheProgramsCaption()
    {
        Shell s;
        QVERIFY(s.tree->select(s.items[0]));
        QString caption;
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                caption = box->windowTitle();
                box->reject();
            }
        });
        QVERIFY(
            !s.controller->importNoteFrom(QStringLiteral("/nonexistent/note.txt"), NoteFileFormat::AnsiText));
        QCOMPARE(caption, kCaption);
    }

    // With the program's port set, the shared windows tell and ask through it rather than
    // open message boxes of their own: a note import that fails, the list title chosen as a
    // link target, a calendar question.
    void messagesGoThroughTheProgramsPort()
    {
        Shell s;
        ProgramMessages port(s.ui);
        bool boxShown = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxShown = true;
                box->reject();
            }
        });
        closer.start(50);
        QVERIFY(s.tree->select(s.items[0]));
        QVERIFY(
            !s.controller->importNoteFrom(QStringLiteral("/nonexistent/note.txt"), NoteFileFormat::AnsiText));
        QCOMPARE(s.ui.messages.size(), size_t(1));

        SelectItemDialog chooser(s.session.document(), nullptr, nullptr, &s.window);
        chooser.accept();
        QCOMPARE(s.ui.messages.size(), size_t(2));
        QCOMPARE(s.ui.messages.back(), Text(u"List title cannot be linked. Please choose an item."));
        QVERIFY(chooser.result() != QDialog::Accepted);

        CalendarDialogs calendar;
        QVERIFY(!calendar.askYesNo(u"Each child?"));
        QCOMPARE(s.ui.messages.back(), Text(u"Each child?"));
        QVERIFY(!boxShown);
    }
};

QTEST_MAIN(SecondShellTest)
#include "secondshell-test.moc"
