#pragma once

#include "core/session/documentobserver.h"
#include "core/tree/findform.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace lumarind {

struct AppSettings;
class DocumentSession;
class FindDialog;
class FindResultsWindow;
class IconBundle;
class ItemTreeView;
class LifecycleUi;
class NoteItem;

/// Find Item and Find Results of a program: the Find dialog, the search through
/// the editor (which keeps the criteria and the results, and drops results whose items
/// leave the tree), and the modeless results window, kept in step with the results.
class FindController final : public QObject, private DocumentObserver {
    Q_OBJECT
public:
    /// frame parents the dialog and the window and gets the focus back after a result is
    /// chosen; ui shows the messages. The session must outlive the controller.
    FindController(DocumentSession &session, const AppSettings &settings, LifecycleUi &ui, ItemTreeView &tree,
                   QWidget *frame);
    ~FindController() override;

    void setIcons(const IconBundle *icons) { m_icons = icons; }
    /// How a program other than the desktop shows the search: fitDialog adjusts the Find
    /// dialog before it opens (the handheld makes its controls big enough for a finger), and
    /// presentResults replaces the modeless results window (the handheld shows a modal list).
    void setDialogFitter(std::function<void(QWidget &)> fitDialog) { m_fitDialog = std::move(fitDialog); }
    void setResultsPresenter(std::function<void()> presentResults)
    {
        m_presentResults = std::move(presentResults);
    }

    /// Find Item: closes the results window, asks for the criteria, searches on OK.
    void findItem();
    /// What OK does with the dialog's fields: search, then the message or the results.
    void search(const FindForm &form);
    /// Find Results: the open window to the front, or the last results in a new one.
    void showResults();
    /// A row of the results window was chosen: selects its item in the tree, or refuses
    /// (with a beep) when the item is no longer among the results.
    bool chooseResult(const NoteItem *item);

    FindResultsWindow *resultsWindow() const;
    /// The dialog while Find Item waits for it.
    FindDialog *dialog() const;

signals:
    /// A result was selected in the tree.
    void resultRevealed();

private:
    // DocumentObserver: the listed rows follow the results.
    void documentChanged(const DocumentChange &change) override;
    void documentReset() override;

    void openWindow();
    void refreshWindow();

    DocumentSession &m_session;
    const AppSettings &m_settings;
    LifecycleUi &m_ui;
    ItemTreeView &m_tree;
    QWidget *m_frame;
    const IconBundle *m_icons = nullptr;
    QPointer<FindResultsWindow> m_window;
    QPointer<FindDialog> m_dialog;
    std::function<void(QWidget &)> m_fitDialog;
    std::function<void()> m_presentResults;
};

} // namespace lumarind
