/*
 * Runs the handheld's modal item dialogs over the DocumentSession. Each one reads the editor's
 * selection, executes its dialog on m_parent, and on OK hands the result to a session call,
 * returning whether the document changed. A modal loop can let a handed-over file replace the
 * tree, so item pointers taken before exec are not trusted afterwards: items are looked up again
 * by handle, or the selection is read again. Icons come from the bundle given to setIcons, or else
 * from one loaded from no path; the item sheet also uses the link base, extra categories and note
 * port set beforehand.
 */
#include "device/forms/deviceforms.h"

#include "core/session/documentsession.h"
#include "core/settings/devicesettings.h"
#include "device/forms/formframe.h"
#include "device/forms/itempropertysheet.h"
#include "device/forms/notepage.h"
#include "device/forms/smalldialogs.h"
#include "widgets/common/iconbundle.h"
#include "widgets/common/programcaption.h"
#include "widgets/dialogs/applyattributesdialog.h"
#include "widgets/dialogs/iconpicker.h"
#include "widgets/find/findresultswindow.h"
#include "widgets/notes/selectitemdialog.h"
#include "widgets/platform/qtext.h"
#include "widgets/shell/exportitemsdialog.h"
#include "widgets/shell/exportoptionsdialog.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace lumarind {

DeviceForms::DeviceForms(DocumentSession &session, DeviceSettings &settings, QWidget *parent)
    : QObject(parent), m_session(session), m_settings(settings), m_parent(parent)
{}

DeviceForms::~DeviceForms() = default;

const IconBundle &DeviceForms::icons()
{
    // The fallback bundle is built on first use and then kept, so the reference returned stays
    // valid for this object's lifetime.
    if (m_icons)
        return *m_icons;
    // A bundle from nowhere: placeholder pictures, no icons to offer.
    if (!m_noIcons)
        m_noIcons = std::make_unique<IconBundle>(IconBundle::load(QString(), nullptr));
    return *m_noIcons;
}

bool DeviceForms::itemProperties(int page)
{
    // Null when the selection is not an item, for example a group header, and then no sheet opens.
    NoteItem *item = asItem(m_session.editor().selection());
    if (!item)
        return false;
    return runSheet(*item, nullptr, InsertLevel::Same, page);
}

bool DeviceForms::addItem(InsertLevel level)
{
    std::unique_ptr<NoteItem> item = m_session.editor().newItem(level);
    // The reference is taken before the move, so the sheet edits the same object that owned then
    // carries; owned being non-null marks the item as new.
    NoteItem &fresh = *item;
    return runSheet(fresh, std::move(item), level, ItemPropertySheet::General);
}

bool DeviceForms::runSheet(NoteItem &item, std::unique_ptr<NoteItem> owned, InsertLevel level, int page)
{
    const bool isNew = owned != nullptr;
    // The handle is taken before exec, because item may no longer be in the tree after the modal
    // loop.
    const ItemHandle handle = item.handle();
    const ItemPropertySheet::Setup setup{
        &item, isNew, level, m_linkBase, m_extraCategories, m_notePort, m_settings.wordDirect};
    ItemPropertySheet sheet(m_session.document(), icons(), setup, page, m_parent);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    const ItemDialogValues values = sheet.values();
    std::vector<Text> links = sheet.links();
    NoteItem *reveal = sheet.revealAfterClose();
    // The reveal target is kept as a handle, with 0 meaning none, and looked up again once the
    // edits are stored.
    const ItemHandle revealHandle = reveal ? reveal->handle() : 0;
    // Only an edited note is stored; one that could not be read is never replaced.
    std::optional<std::vector<uint8_t>> note;
    // A modified page whose bytes cannot be read yields no note, so the stored note stays as it
    // was.
    if (sheet.notePage()->isModified())
        if (auto bytes = sheet.notePage()->noteBytes())
            note = std::move(*bytes);
    bool changed = false;
    if (isNew) {
        // A new item without a name is dropped without a word.
        if (values.name.empty())
            return false;
        // Links and note go onto the new item before insertion, so they enter the tree with it.
        owned->links() = std::move(links);
        if (note)
            owned->setNote(std::move(*note));
        // The sheet's level is used, which the user may have changed from the level passed in; a
        // null result from insertItem counts as no change.
        changed = m_session.insertItem(std::move(owned), sheet.level(), values) != nullptr;
    } else {
        // The sheet is modal, yet a file handed over meanwhile may have replaced the tree.
        NoteItem *edited = m_session.document().findItem(handle);
        if (!edited)
            return false;
        // One OK is one step to undo, whether the fields, the links or both changed.
        DocumentSession::Transaction edit(m_session);
        changed = m_session.applyItemDialog(*edited, values);
        if (edited->links() != links)
            changed = m_session.setLinks(*edited, std::move(links)) || changed;
        if (note && edited->note() != *note)
            changed = m_session.setNote(*edited, std::move(*note)) || changed;
    }
    // Emitted after every OK, changed or not, since the sheet can add categories.
    emit categoriesChanged();
    if (revealHandle)
        if (NoteItem *target = m_session.document().findItem(revealHandle))
            emit revealItem(target);
    return changed;
}

bool DeviceForms::changeIcon()
{
    NoteItem *item = asItem(m_session.editor().selection());
    if (!item)
        return false;
    const ItemHandle handle = item->handle();
    IconPickerDialog dialog(icons(), item->icon(), m_parent);
    makeTappable(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Found again by handle; if the tree was replaced during the dialog, the change is dropped and
    // false is returned.
    item = m_session.document().findItem(handle);
    return item && m_session.setIcon(*item, dialog.chosenIcon());
}

bool DeviceForms::applyAttributes()
{
    TreeNode *selection = m_session.editor().selection();
    // No selection, or a group node, opens nothing.
    if (!selection || selection->kind() == NodeKind::GroupNode)
        return false;
    ApplyAttributesDialog dialog(AttributeMask::startingFrom(*selection), m_session.document().categories(),
                                 icons(), m_parent);
    makeTappable(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The selection is read again after the dialog, for the same reason as in changeIcon.
    selection = m_session.editor().selection();
    const bool changed = selection && m_session.applyAttributes(*selection, dialog.mask());
    emit categoriesChanged();
    return changed;
}

void DeviceForms::findResults()
{
    FormFrame form(programCaption(), FormFrame::Cancel::None, m_parent);
    auto *results = new FindResultsWindow(&form);
    results->setWindowFlag(Qt::Window, false); // a part of the form, not a window of its own
    results->list()->setAccessibleName(tr("Search Results"));
    results->setResults(m_session.editor().findResults(), &icons());
    form.body()->addWidget(results);
    const NoteItem *chosen = nullptr;
    // Capturing by reference works because form.exec() blocks until the form closes.
    connect(results, &FindResultsWindow::itemChosen, &form, [&](const NoteItem *item) {
        chosen = item;
        form.accept();
    });
    form.exec();
    if (!chosen)
        return;
    // Only an item still among the results is shown: the rows may outlive their items.
    for (NoteItem *item : m_session.editor().findResults())
        if (item == chosen) {
            emit revealItem(item);
            return;
        }
}

bool DeviceForms::exportWithOptions(ExportKind kind, ItemExportRun *run)
{
    if (kind == ExportKind::Items) {
        TreeNode *selection = m_session.editor().selection();
        // The second argument is true when nothing is selected or the selection is not an item.
        ExportItemsDialog dialog(m_session.document().root(), !selection || !selection->isItem(),
                                 m_settings.deleteItemsAfterExport(), &icons(), m_parent);
        makeTappable(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (run)
            *run = dialog.run();
        return true;
    }
    const bool view = kind == ExportKind::View;
    const TextReport report = view                        ? TextReport::View
                              : kind == ExportKind::Links ? TextReport::Links
                                                          : TextReport::AllNotes;
    // A reference into the settings: View keeps its own value, and Links and Notes share
    // expOtherSep. The dialog's choice is written back only on OK.
    uint16_t &setting = view ? m_settings.expViewSep : m_settings.expOtherSep;
    ExportOptionsDialog dialog(
        report, setting, m_parent,
        view ? tr("Data will be exported based on current view excluding all filtering options.")
             : tr("Data will be exported based on default view excluding any filtering options."));
    makeTappable(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setting = dialog.choice();
    return true;
}

NoteKind DeviceForms::noteType(NoteKind preset)
{
    NoteTypeDialog dialog(preset, m_parent);
    // The exec result is ignored; the dialog's kind is returned however it closed.
    dialog.exec();
    return dialog.kind();
}

void DeviceForms::fileProperties()
{
    FilePropertiesDialog dialog(m_session.document(), m_parent);
    dialog.exec();
}

std::optional<PasswordEntry> DeviceForms::password(const PasswordDialogSetup &setup)
{
    PasswordDialog dialog(setup, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.entry();
}

std::optional<QString> DeviceForms::textEntry(const QString &prompt, int maxLength, const QString &text,
                                              bool allowEmpty)
{
    TextEntryDialog dialog(prompt, maxLength, text, allowEmpty, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

NoteItem *DeviceForms::chooseItem(const NoteItem *current)
{
    SelectItemDialog dialog(m_session.document(), &icons(), current, m_parent);
    makeTappable(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return dialog.selectedItem();
}

} // namespace lumarind
