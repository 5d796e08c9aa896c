/*
 * Builds and runs a modal About box in one call: the program icon sits on the left, and the
 * caption, version and description are stacked beside it above an OK button. The dialog lives on
 * the stack, so the call returns only after the user closes it. The optional fit callback runs
 * once the layout is complete and before exec, so its changes apply to the finished dialog.
 */
#include "widgets/common/aboutdialog.h"

#include "core/lifecycle/programtexts.h"
#include "widgets/common/applicationicon.h"
#include "widgets/common/programcaption.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace lumarind {

void showAboutDialog(QWidget *parent, const std::function<void(QWidget &)> &fit)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("aboutDialog"));
    dialog.setWindowTitle(QObject::tr("About"));

    auto *picture = new QLabel;
    picture->setPixmap(applicationIcon().pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);

    auto *name = new QLabel(programCaption());
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
    name->setFont(nameFont);
    // The three build-time version numbers are formatted by the core's versionText and then placed
    // into the translated "Version %1" label.
    const Text version =
        versionText(ProgramVersion{LUMARIND_VERSION_MAJOR, LUMARIND_VERSION_MINOR, LUMARIND_VERSION_PATCH});
    auto *versionLabel = new QLabel(QObject::tr("Version %1").arg(QString::fromStdU16String(version)));
    versionLabel->setObjectName(QStringLiteral("version"));
    versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *description = new QLabel(QObject::tr("A hierarchical note organiser: keep an outline of items with "
                                               "attributes, notes and links in note files that the "
                                               "desktop and the handheld programs share."));
    description->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);

    auto *layout = new QGridLayout(&dialog);
    // The picture spans rows 0 to 2 of column 0, beside the three text labels; the button box
    // spans both columns on row 3 below them.
    layout->addWidget(picture, 0, 0, 3, 1);
    layout->addWidget(name, 0, 1);
    layout->addWidget(versionLabel, 1, 1);
    layout->addWidget(description, 2, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);
    // With SetFixedSize the dialog takes its layout's size hint and cannot be resized. The
    // 320-pixel minimum on the word-wrapped description is what keeps that hint from being a
    // narrow column.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    description->setMinimumWidth(320);
    // An empty std::function means the dialog is shown without adjustment.
    if (fit)
        fit(dialog);
    dialog.exec();
}

} // namespace lumarind
