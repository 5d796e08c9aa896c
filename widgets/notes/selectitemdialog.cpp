/*
 * Lets the user pick a link target from a document's tree by building rows only as their parents
 * are expanded. Each row carries a pointer to its TreeNode under kNodeRole, and kFilledRole marks
 * rows whose children already exist. rowOf makes one row; fillChildren adds a row's children the
 * first time it is expanded. reveal walks from the root down to a given node, filling and
 * expanding each ancestor on the way. accept refuses to close while the current row is not an
 * item.
 */
#include "widgets/notes/selectitemdialog.h"

#include "widgets/common/applicationicon.h"
#include "widgets/common/iconbundle.h"
#include "widgets/common/programmessages.h"
#include "widgets/platform/qtext.h"

#include <QDialogButtonBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumarind {

namespace {

// The TreeNode behind a row, stored as an untyped pointer because QVariant cannot hold the node
// type itself.
constexpr int kNodeRole = Qt::UserRole;
// Set once a row's children have been made, so that expanding it again does not add them a second
// time.
constexpr int kFilledRole = Qt::UserRole + 1;

TreeNode *nodeOf(const QTreeWidgetItem *row)
{
    return row ? static_cast<TreeNode *>(row->data(0, kNodeRole).value<void *>()) : nullptr;
}

} // namespace

SelectItemDialog::SelectItemDialog(const NoteDocument &document, const IconBundle *icons,
                                   const NoteItem *current, QWidget *parent)
    : QDialog(parent), m_document(document), m_icons(icons)
{
    setWindowTitle(tr("Select Item..."));
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setAccessibleName(tr("Items"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SelectItemDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected before any row is expanded, so each later expansion, including the root's below,
    // fills that row's children.
    connect(m_tree, &QTreeWidget::itemExpanded, this, &SelectItemDialog::fillChildren);
    // Only an item row closes the dialog; double-clicking the list title just expands or collapses
    // it.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *row) {
        if (nodeOf(row) && nodeOf(row)->isItem())
            accept();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addWidget(buttons);
    resize(360, 420);

    QTreeWidgetItem *root = rowOf(document.root(), nullptr);
    root->setIcon(0, applicationIcon());
    root->setExpanded(true);
    // containsItem keeps a pointer from another document out of reveal, which walks the node's
    // parent chain.
    QTreeWidgetItem *selected = current && document.containsItem(current) ? reveal(*current) : root;
    m_tree->setCurrentItem(selected);
    m_tree->scrollToItem(selected);
}

QTreeWidgetItem *SelectItemDialog::rowOf(const TreeNode &node, QTreeWidgetItem *parent)
{
    // A null parent makes a top-level row, which is how the list title is added.
    auto *row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    row->setText(0, qText(node.name()));
    // The const is cast away only to fit the void pointer; the dialog reads the node through
    // nodeOf and does not change it.
    row->setData(0, kNodeRole, QVariant::fromValue(static_cast<void *>(const_cast<TreeNode *>(&node))));
    if (m_icons && node.isItem())
        row->setIcon(0, m_icons->icon(node.icon()));
    // The arrow is shown before any child row exists, so that a row with children can be expanded
    // at all.
    if (node.hasChildren())
        row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return row;
}

void SelectItemDialog::fillChildren(QTreeWidgetItem *row)
{
    if (row->data(0, kFilledRole).toBool())
        return;
    row->setData(0, kFilledRole, true);
    const TreeNode *node = nodeOf(row);
    for (size_t i = 0; i < node->childCount(); ++i)
        rowOf(*node->childAt(i), row);
    // The children now exist, so the arrow goes away only if the list turned out empty.
    row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem *SelectItemDialog::reveal(const TreeNode &node)
{
    // Recursion runs up to the list title first, so each ancestor's row exists before its child is
    // searched for.
    QTreeWidgetItem *parentRow = node.parent() ? reveal(*node.parent()) : m_tree->topLevelItem(0);
    if (!node.parent())
        return parentRow;
    fillChildren(parentRow);
    parentRow->setExpanded(true);
    for (int i = 0; i < parentRow->childCount(); ++i)
        if (nodeOf(parentRow->child(i)) == &node)
            return parentRow->child(i);
    // If the node has no row under its parent, the nearest revealed ancestor is selected instead.
    return parentRow;
}

NoteItem *SelectItemDialog::selectedItem() const
{
    return asItem(nodeOf(m_tree->currentItem()));
}

void SelectItemDialog::accept()
{
    // A null result means the list title or no row is selected; the dialog stays open.
    if (!selectedItem()) {
        ProgramMessages::current().showMessage(
            toText(tr("List title cannot be linked. Please choose an item.")), MessageIcon::Exclamation);
        return;
    }
    QDialog::accept();
}

} // namespace lumarind
