/*
 * Runs Find Item and Find Results. findItem fills the Find dialog from the editor's last criteria,
 * and search hands the criteria to the editor, which keeps the results. Those results are then
 * listed in a modeless window, or passed to a presenter that replaces the window. Choosing a row
 * checks its item against the editor's current results before the tree reveals it. As a session
 * observer, the controller refreshes the window when children change or when a listed item's name
 * or attributes change.
 */
#include "widgets/shell/findcontroller.h"

#include "core/lifecycle/lifecycleports.h"
#include "core/session/documentsession.h"
#include "core/settings/appsettings.h"
#include "core/tree/itemfinder.h"
#include "widgets/find/finddialog.h"
#include "widgets/find/findresultswindow.h"
#include "widgets/platform/qtext.h"
#include "widgets/tree/itemtreeview.h"

#include <QApplication>
#include <QListWidget>
#include <algorithm>

namespace lumarind {

FindController::FindController(DocumentSession &session, const AppSettings &settings, LifecycleUi &ui,
                               ItemTreeView &tree, QWidget *frame)
    : m_session(session), m_settings(settings), m_ui(ui), m_tree(tree), m_frame(frame)
{
    m_session.addObserver(*this);
}

FindController::~FindController()
{
    m_session.removeObserver(*this);
    // The QPointer gives null once the window is gone, so a window already destroyed elsewhere is
    // not deleted again.
    delete m_window.data();
}

FindResultsWindow *FindController::resultsWindow() const
{
    return m_window.data();
}

FindDialog *FindController::dialog() const
{
    return m_dialog.data();
}

void FindController::findItem()
{
    if (m_window) {
        m_window->close();
        m_window = nullptr;
    }
    const TreeEditor &editor = m_session.editor();
    const std::vector<Text> &categories = m_session.document().categories();
    // The flag handed to the form and the dialog is the negation of the stored case-sensitive
    // setting.
    const bool caseOption = !m_settings.caseSensitiveFind();
    const FindForm form = editor.lastCriteria()
                              ? FindForm::fromCriteria(*editor.lastCriteria(), categories, caseOption)
                              : FindForm::cleared(caseOption);
    FindDialog dialog(categories, form, caseOption, m_frame);
    if (m_fitDialog)
        m_fitDialog(dialog);
    // m_dialog points to the dialog on the stack only while exec runs, so dialog() returns it
    // during the modal loop and null afterwards.
    m_dialog = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_dialog = nullptr;
    if (accepted)
        search(dialog.form());
}

void FindController::search(const FindForm &form)
{
    m_ui.setWaitCursor(true);
    std::vector<Text> unsearchable;
    // The editor reports each item it cannot search through the callback. Their messages are
    // collected and shown only after the wait cursor is reset.
    const size_t found = m_session.editor().find(form.criteria(Locale::current()), [&](const NoteItem &item) {
        unsearchable.push_back(unsearchableNoteMessage(item));
    });
    m_ui.setWaitCursor(false);
    for (const Text &message : unsearchable)
        m_ui.showMessage(message, MessageIcon::Exclamation);
    // With no match, only the message is shown and no results window is opened.
    if (found == 0) {
        m_ui.showMessage(toText(tr("No item matched the search criteria.")), MessageIcon::Information);
        return;
    }
    openWindow();
}

void FindController::showResults()
{
    if (m_presentResults) {
        m_presentResults();
        return;
    }
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    openWindow();
}

void FindController::openWindow()
{
    // A presenter set by the program replaces the window entirely, and no window is made.
    if (m_presentResults) {
        m_presentResults();
        return;
    }
    // An open window is closed before the new one takes its place in m_window.
    if (m_window)
        m_window->close();
    m_window = new FindResultsWindow(m_frame);
    connect(m_window, &FindResultsWindow::itemChosen, this, &FindController::chooseResult);
    refreshWindow();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void FindController::refreshWindow()
{
    if (m_window)
        m_window->setResults(m_session.editor().findResults(), m_icons);
}

bool FindController::chooseResult(const NoteItem *item)
{
    // The row's item is only compared here: it may have left the tree since it was listed.
    const std::vector<NoteItem *> &results = m_session.editor().findResults();
    const auto found = std::find(results.begin(), results.end(), item);
    // A null item, or one no longer among the results, gives a beep and a refreshed list built
    // from the editor's current results.
    if (!item || found == results.end()) {
        QApplication::beep();
        refreshWindow();
        return false;
    }
    // The tree may still refuse to reveal the item; then there is only the beep and the rows stay
    // as they are.
    if (!m_tree.revealItem(**found)) {
        QApplication::beep();
        return false;
    }
    // The focus goes back to the frame and the tree, so the revealed selection is the active one.
    m_frame->activateWindow();
    m_tree.setFocus();
    emit resultRevealed();
    return true;
}

void FindController::documentChanged(const DocumentChange &change)
{
    if (!m_window)
        return;
    // Children that change may take results out of the tree (the editor drops them).
    if (!change.children.empty()) {
        refreshWindow();
        return;
    }
    const std::vector<NoteItem *> &results = m_session.editor().findResults();
    // Only a name or attribute change of an item that is currently a result needs a refresh; other
    // changes leave the listed rows as they are.
    for (const NodeChange &node : change.nodes)
        if ((node.aspects & (AspectName | AspectAttributes)) && node.node->isItem() &&
            std::find(results.begin(), results.end(), node.node) != results.end()) {
            refreshWindow();
            return;
        }
}

void FindController::documentReset()
{
    // After a reset, the rows are rebuilt from whatever results the editor now holds.
    refreshWindow();
}

} // namespace lumarind
