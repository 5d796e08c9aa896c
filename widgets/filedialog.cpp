/*
 * Runs a Qt open or save file dialog from a FileDialogSetup and returns the chosen path with the
 * index of the filter in effect. A private QFileDialog subclass recomputes the default suffix when
 * the user accepts. A bare name therefore takes the extension of the filter chosen last, or
 * setup.suffix when that filter names none.
 */
#include "widgets/filedialog.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <algorithm>

namespace lumarind {

namespace {

/// The extension a filter such as "Text Format (*.txt)" gives a bare name; empty when its
/// first pattern names none ("*", "*.*", "data*").
QString filterSuffix(const QString &filter)
{
    // Matches "(", optional spaces and "*.", then captures up to whitespace, ";" or ")". "Text
    // Format (*.txt)" gives "txt" and "(*.txt;*.doc)" gives "txt". "(*.*)" does not match, because
    // "*" may not be captured.
    static const QRegularExpression pattern(QStringLiteral("\\(\\s*\\*\\.([^\\s*?;)]+)[\\s;)]"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

/// The save dialog's default extension follows the filter the user ends with.
class SuffixFollowingDialog final : public QFileDialog {
public:
    SuffixFollowingDialog(QWidget *parent, const QString &title, QString fallback)
        : QFileDialog(parent, title), m_fallback(std::move(fallback))
    {}

    void accept() override
    {
        const QString suffix = filterSuffix(selectedNameFilter());
        // The suffix is set before the base class takes the selection, so it applies to the name
        // being accepted.
        setDefaultSuffix(suffix.isEmpty() ? m_fallback : suffix);
        QFileDialog::accept();
    }

private:
    QString m_fallback;
};

} // namespace

std::optional<ChosenFile> runFileDialog(QWidget *parent, const FileDialogSetup &setup, FileDialogMode mode)
{
    SuffixFollowingDialog dialog(parent, setup.title, setup.suffix);
    const bool save = mode == FileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(setup.filters);
    // Index 0 is the dialog's own first filter, so only indexes 1 and above inside the list are
    // selected.
    if (setup.filter > 0 && setup.filter < setup.filters.size())
        dialog.selectNameFilter(setup.filters.at(setup.filter));
    dialog.setDefaultSuffix(setup.suffix);
    if (!setup.folder.isEmpty())
        dialog.setDirectory(setup.folder);
    // Cancel, or an accept with no file, gives no result.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ChosenFile{dialog.selectedFiles().constFirst().toStdString(),
                      int(std::max<qsizetype>(0, setup.filters.indexOf(dialog.selectedNameFilter())))};
}

} // namespace lumarind
