/*
 * Lets the user pick which items to export: four radio buttons whose ids are read back as
 * ItemExportChoice, a checkable tree of the outline under the list title, and a delete-after box.
 * fill() builds the tree once and stores each node's pointer under kNodeRole; run() returns the
 * chosen id and the delete flag and, only for the checked-items choice, collects the checked
 * entries' pointers in pre-order. The tree is enabled only while the checked-items button is on,
 * so its check marks can be changed only when they are used. The stored pointers are valid only
 * while the outline's nodes exist.
 */
#include "widgets/shell/exportitemsdialog.h"

#include "widgets/common/applicationicon.h"
#include "widgets/common/iconbundle.h"
#include "widgets/platform/qtext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace lumarind {

namespace {

/// The tree entry's link to its node.
constexpr int kNodeRole = Qt::UserRole + 1;

} // namespace

ExportItemsDialog::ExportItemsDialog(const ListTitle &root, bool rootSelected, bool deleteAfter,
                                     const IconBundle *icons, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Export Items..."));
    auto *layout = new QVBoxLayout(this);
    m_choices = new QButtonGroup(this);
    // The array index becomes the button id, which run() casts to ItemExportChoice, so the label
    // order must match that enum.
    const char *labels[] = {"&Completed Items Only", "Completed Items Only (with &hierarchy)",
                            "C&urrently Selected Item (with children)", "&Selected Item(s):"};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(tr(labels[i]), this);
        m_choices->addButton(button, i);
        layout->addWidget(button);
    }
    // Starting on the first choice matches the tree starting disabled.
    m_choices->button(0)->setChecked(true);
    // The with-children choice is greyed out when the list title itself is selected.
    m_choices->button(int(ItemExportChoice::SelectedWithChildren))->setEnabled(!rootSelected);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setAccessibleName(tr("Items to export"));
    m_tree->setUniformRowHeights(true);
    m_tree->setEnabled(false);
    m_tree->setMinimumHeight(220);
    fill(root, icons);
    layout->addWidget(m_tree, 1);
    // idToggled fires for the button turned off as well as the one turned on; acting only on the
    // second applies each change once.
    connect(m_choices, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            m_tree->setEnabled(id == int(ItemExportChoice::CheckedItems));
    });

    m_deleteAfter = new QCheckBox(tr("&Delete After Export"), this);
    m_deleteAfter->setChecked(deleteAfter);
    layout->addWidget(m_deleteAfter);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_choices->button(0)->setFocus();
    setMinimumWidth(360);
}

void ExportItemsDialog::fill(const ListTitle &root, const IconBundle *icons)
{
    // The top entry has no check box and no node pointer, and run() skips it.
    auto *top = new QTreeWidgetItem(m_tree, {qText(root.name())});
    top->setIcon(0, applicationIcon());
    // Walked without recursion: an outline may be deeper than the stack allows.
    struct Frame {
        const TreeNode *node;
        QTreeWidgetItem *entry;
    };
    std::vector<Frame> stack{{&root, top}};
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        const auto &children = frame.node->children();
        // Entries are created in order; the stack visits the first child first.
        std::vector<Frame> created;
        created.reserve(children.size());
        for (const auto &child : children) {
            auto *entry = new QTreeWidgetItem(frame.entry, {qText(child->name())});
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(0, Qt::Unchecked);
            // Stored as a void pointer; run() casts it back to TreeNode*.
            entry->setData(0, kNodeRole, QVariant::fromValue(static_cast<void *>(child.get())));
            if (icons)
                entry->setIcon(0, icons->icon(child->icon()));
            created.push_back({child.get(), entry});
        }
        // Each child's entry already exists under its parent, so the order in which frames are
        // popped does not change the order the tree shows.
        stack.insert(stack.end(), created.rbegin(), created.rend());
    }
    // Only the list title is opened; deeper entries start collapsed.
    top->setExpanded(true);
    m_tree->setCurrentItem(top);
}

ItemExportRun ExportItemsDialog::run() const
{
    ItemExportRun run;
    // checkedId() is -1 when no button is checked, and max turns that into choice 0.
    run.choice = static_cast<ItemExportChoice>(std::max(0, m_choices->checkedId()));
    run.deleteAfter = m_deleteAfter->isChecked();
    if (run.choice != ItemExportChoice::CheckedItems)
        return run;
    // Pre-order from the list title's first child; the list title itself is never taken.
    QTreeWidgetItemIterator it(m_tree->topLevelItem(0));
    // The iterator starts at the list title's entry, and the first increment steps past it.
    for (++it; *it; ++it)
        if ((*it)->checkState(0) != Qt::Unchecked)
            run.checkedItems.push_back(static_cast<TreeNode *>((*it)->data(0, kNodeRole).value<void *>()));
    return run;
}

} // namespace lumarind
