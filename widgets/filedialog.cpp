#include "widgets/filedialog.h"

#include <QFileDialog>
#include <algorithm>

namespace lumarind {

std::optional<ChosenFile> runFileDialog(QWidget *parent, const FileDialogSetup &setup, FileDialogMode mode)
{
    QFileDialog dialog(parent, setup.title);
    const bool save = mode == FileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(setup.filters);
    dialog.setDefaultSuffix(setup.suffix);
    if (!setup.folder.isEmpty())
        dialog.setDirectory(setup.folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ChosenFile{dialog.selectedFiles().constFirst().toStdString(),
                      int(std::max<qsizetype>(0, setup.filters.indexOf(dialog.selectedNameFilter())))};
}

} // namespace lumarind
