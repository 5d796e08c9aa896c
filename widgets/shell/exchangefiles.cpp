/*
 * Builds the file dialog settings for each export and for the import: a translated title, a list
 * of translated filters and the suffix a typed name gets, opening in the given folder made
 * absolute. Each ExchangeDialog value picks its own title and filters, and changes the suffix only
 * when its format is not plain text.
 */
#include "widgets/shell/exchangefiles.h"

#include <QFileInfo>
#include <QObject>

namespace lumarind {

FileDialogSetup exchangeFileDialog(ExchangeDialog dialog, const std::string &folder)
{
    const QString text = QObject::tr("Text Files (*.txt)");
    const QString unicode = QObject::tr("Unicode Files (*.txt)");
    const QString noteFiles = QObject::tr("Lumarind Files (*.lrx)");
    const QString opml = QObject::tr("OPML Files (*.opml)");
    const QString markdown = QObject::tr("Markdown Files (*.md *.markdown)");
    FileDialogSetup setup;
    // An empty folder gives a null QString; a relative one is resolved against the current
    // directory by QFileInfo.
    setup.folder = folder.empty() ? QString() : QFileInfo(QString::fromStdString(folder)).absoluteFilePath();
    // txt is the default; formats with their own suffix override it, and Import keeps it.
    setup.suffix = QStringLiteral("txt");
    switch (dialog) {
    case ExchangeDialog::ExportView:
        setup.title = QObject::tr("Export View");
        // Both filters match *.txt, so they differ only by label and position.
        setup.filters = {text, unicode};
        break;
    case ExchangeDialog::ExportLinks:
        setup.title = QObject::tr("Export Links");
        setup.filters = {text, unicode};
        break;
    case ExchangeDialog::ExportAllNotes:
        setup.title = QObject::tr("Export All Notes");
        setup.filters = {text, unicode};
        break;
    case ExchangeDialog::ExportXml:
        setup.title = QObject::tr("Export XML");
        setup.filters = {QObject::tr("XML Files (*.xml)")};
        setup.suffix = QStringLiteral("xml");
        break;
    case ExchangeDialog::ExportItems:
        setup.title = QObject::tr("Export Items");
        setup.filters = {noteFiles};
        setup.suffix = QStringLiteral("lrx");
        break;
    case ExchangeDialog::ExportOpml:
        setup.title = QObject::tr("Export OPML");
        setup.filters = {opml};
        setup.suffix = QStringLiteral("opml");
        break;
    case ExchangeDialog::ExportMarkdown:
        setup.title = QObject::tr("Export Markdown");
        setup.filters = {markdown};
        setup.suffix = QStringLiteral("md");
        break;
    case ExchangeDialog::Import:
        // In the order of ImportFileType.
        setup.title = QObject::tr("Import");
        // The filter order should stay the same as ImportFileType, so a change to one needs the
        // same change to the other.
        setup.filters = {text, noteFiles, opml, markdown};
        break;
    }
    return setup;
}

} // namespace lumarind
