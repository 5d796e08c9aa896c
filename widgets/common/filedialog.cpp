#include "widgets/common/filedialog.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

namespace lumarind {

namespace {

/// Icons and type names from the file name and the kind of entry, never from the content:
/// opening a FIFO, a device or a file like /proc/kmsg to sniff it may block for good, and
/// the dialog asks for them on the main thread too (typed paths, the completer).
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return info.isDir() ? QFileIconProvider::icon(info) : icon(File);
        const QMimeType type = byName(info);
        const QIcon picture = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        return picture.isNull() ? icon(File) : picture;
    }
    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info); // folders, drives and special files: no reading
        const QMimeType type = byName(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeType byName(const QFileInfo &info) const
    {
        return m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_types;
};

/// The extension a filter such as "Text Format (*.txt)" gives a bare name; empty when its
/// first pattern names none ("*", "*.*", "data*").
QString filterSuffix(const QString &filter)
{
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
        setDefaultSuffix(suffix.isEmpty() ? m_fallback : suffix);
        QFileDialog::accept();
    }

private:
    QString m_fallback;
};

} // namespace

std::optional<ChosenFile> runFileDialog(QWidget *parent, const FileDialogSetup &setup, FileDialogMode mode)
{
    // Declared first, so that it outlives the dialog's model and the thread that uses it.
    NameOnlyIconProvider icons;
    SuffixFollowingDialog dialog(parent, setup.title, setup.suffix);
    dialog.setIconProvider(&icons);
    const bool save = mode == FileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(setup.filters);
    if (setup.filter > 0 && setup.filter < setup.filters.size())
        dialog.selectNameFilter(setup.filters.at(setup.filter));
    dialog.setDefaultSuffix(setup.suffix);
    if (!setup.folder.isEmpty())
        dialog.setDirectory(setup.folder);
    // Never wider or taller than the screen, so that its buttons stay in reach on a small one.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.setMaximumSize(screen->availableGeometry().size());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ChosenFile{dialog.selectedFiles().constFirst().toStdString(),
                      int(std::max<qsizetype>(0, setup.filters.indexOf(dialog.selectedNameFilter())))};
}

} // namespace lumarind
