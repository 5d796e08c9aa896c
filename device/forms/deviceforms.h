#pragma once

#include "core/exchange/itemexport.h"
#include "core/lifecycle/lifecycleports.h"
#include "core/model/notedocument.h"
#include "core/tree/treeeditor.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace lumarind {

class DocumentSession;
struct DeviceSettings;
class IconBundle;
class NotePagePort;

/// The handheld's item pages and dialogs over the document screen's session: each runs on
/// the tree's selection, and what its OK chose goes to the session as one step to undo.
/// The functions that edit return true when the document changed.
class DeviceForms : public QObject {
    Q_OBJECT
public:
    /// parent owns the forms' windows; session and settings outlive this object.
    DeviceForms(DocumentSession &session, DeviceSettings &settings, QWidget *parent);
    ~DeviceForms() override;

    /// The item icons the pickers offer; until set, an empty list.
    void setIcons(const IconBundle *icons) { m_icons = icons; }
    /// The documents folder, which relative file links are kept against.
    void setLinkBase(Text folder) { m_linkBase = std::move(folder); }
    /// Categories the category lists offer beside the document's.
    void setExtraCategories(std::vector<Text> categories) { m_extraCategories = std::move(categories); }
    /// The note files and word processor the item sheet's Note page offers (not owned).
    void setNotePort(NotePagePort *port) { m_notePort = port; }

    /// The item sheet on the selected item, open at page (0 General, 1 Details, 2 Links).
    bool itemProperties(int page);
    /// The item sheet on a new item that inherits from the selection, at level (Top under
    /// the list title or a group header). A new item left without a name is not added.
    bool addItem(InsertLevel level);
    /// "Change Icon...": the icon grid for the selected item.
    bool changeIcon();
    /// "Apply Attributes...": to the direct children of the selection.
    bool applyAttributes();

    /// "Find Result...": the last results; a tapped row selects its item.
    void findResults();

    /// The export whose options a dialog asks for before it runs.
    enum class ExportKind { View, Links, Notes, Items };
    /// The option dialog of an export. For View, Links and Notes the indent or separator
    /// chosen is stored into the settings (written with them later); for Items, run receives
    /// the choices, "Delete After Export" preset from the settings. False on Cancel.
    bool exportWithOptions(ExportKind kind, ItemExportRun *run = nullptr);

    /// "Note type" for a new file: rich (the preset) or plain. There is no cancel.
    NoteKind noteType(NoteKind preset = NoteKind::Rich);
    /// "File Properties...": name, note type, folder and time of the open file.
    void fileProperties();
    /// The password dialog: every OK that setup's rules pass, nullopt on Cancel.
    std::optional<PasswordEntry> password(const PasswordDialogSetup &setup);
    /// The text entry dialog: prompt, at most maxLength - 1 characters, preset with text;
    /// nullopt on Cancel. Unless allowEmpty, an empty answer is refused with a message.
    std::optional<QString> textEntry(const QString &prompt, int maxLength, const QString &text,
                                     bool allowEmpty);
    /// The item chooser: the document's tree; the list title cannot be chosen.
    NoteItem *chooseItem(const NoteItem *current = nullptr);

signals:
    /// An item link on the Links page, or a find result, asks the tree to show its item.
    void revealItem(NoteItem *item);
    /// The document's category list may have changed.
    void categoriesChanged();

private:
    const IconBundle &icons();
    /// Runs the sheet on item; stores on OK. item is new when owned is set.
    bool runSheet(NoteItem &item, std::unique_ptr<NoteItem> owned, InsertLevel level, int page);

    DocumentSession &m_session;
    DeviceSettings &m_settings;
    QWidget *m_parent;
    const IconBundle *m_icons = nullptr;
    std::unique_ptr<IconBundle> m_noIcons;
    Text m_linkBase;
    std::vector<Text> m_extraCategories;
    NotePagePort *m_notePort = nullptr; // Not owned.
};

} // namespace lumarind
