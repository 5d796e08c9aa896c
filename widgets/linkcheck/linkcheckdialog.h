#pragma once

#include "core/session/documentsession.h"
#include "core/tree/linkhealth.h"

#include <QDialog>

class QKeyEvent;
class QShowEvent;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumarind {

/// The broken links of the document in a list: item, link and problem per row. Activating a
/// row shows its item and link; "Remove Broken Links" removes every listed link as one step
/// that Undo takes back. Shared by the programs; the check itself is the core's.
class LinkCheckDialog final : public QDialog {
    Q_OBJECT
public:
    LinkCheckDialog(DocumentSession &session, Text partnerFolder, QWidget *parent = nullptr);

    /// Checks the links, with progress and Cancel when it takes long. False when cancelled.
    bool check();
    /// Shows a report made elsewhere (the check runs it; tests give their own).
    void showReport(LinkReport report);

    QTreeWidget *list() const { return m_list; }
    QPushButton *removeButton() const { return m_remove; }
    /// Removes the listed links as one step; the number removed.
    size_t removeBrokenLinks();

signals:
    /// A row was activated: the program shows the item and selects the link.
    void linkChosen(NoteItem *item, size_t linkIndex);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void activate(QTreeWidgetItem *row);
    /// Gives the links most of the width: the item and the problem take what they need up to a
    /// quarter each, the link the rest. Every border stays for the user to drag.
    void fitColumns();

    DocumentSession &m_session;
    Text m_partnerFolder;
    LinkReport m_report;
    QLabel *m_summary = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_remove = nullptr;
};

} // namespace lumarind
