#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class QWidget;

namespace lumarind {

/// How a save or open dialog opens.
struct FileDialogSetup {
    QString title;
    QStringList filters; ///< "Text Files (*.txt)" ...; the chosen one is reported by index
    QString suffix;      ///< extension of a bare name when the chosen filter names none, no dot
    QString folder;      ///< where the dialog opens (empty: where it last was)
    int filter = 0;      ///< index of the filter chosen when the dialog opens
};

/// A file chosen in a save or open dialog, and the index of the filter it was chosen with.
struct ChosenFile {
    std::string path; ///< UTF-8, as the core takes paths
    int filter = 0;
};

enum class FileDialogMode { Open, Save };

/// The desktop's file dialog: an existing file to open, or a file to save. A name saved
/// without an extension gets the one of the chosen filter, or the default one when that
/// filter names none. The dialog shows files by their names alone: it never opens a file
/// to choose its icon or type, so a FIFO or a file like /proc/kmsg cannot block it.
/// nullopt when cancelled.
std::optional<ChosenFile> runFileDialog(QWidget *parent, const FileDialogSetup &setup, FileDialogMode mode);

} // namespace lumarind
