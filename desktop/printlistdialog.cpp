/*
 * Shows a PrintListBox preset from the options it is given, and returns those options with the
 * box's controls copied over them, so fields the box does not edit come through unchanged.
 */
#include "desktop/printlistdialog.h"

#include "desktop/options/printlistbox.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace lumarind {

PrintListDialog::PrintListDialog(const PrintOptions &options, QWidget *parent)
    : QDialog(parent), m_options(options)
{
    setWindowTitle(tr("Print List"));
    m_list = new PrintListBox(tr("List Options"), this);
    m_list->showOptions(options);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK and Cancel only close the dialog; the choices are read afterwards through options().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    // The wrapped warning needs its height for the width it gets.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

PrintOptions PrintListDialog::options() const
{
    PrintOptions options = m_options;
    m_list->storeOptions(options);
    return options;
}

} // namespace lumarind
