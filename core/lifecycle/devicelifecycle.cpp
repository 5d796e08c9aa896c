#include "core/lifecycle/devicelifecycle.h"

#include "core/lifecycle/passwordprompt.h"
#include "core/settings/settingstexts.h"

namespace lumarind {

DeviceLifecycle::DeviceLifecycle(NoteDocument &document, LifecycleUi &ui, DeviceScreens &screens,
                                 DeviceSettings &settings, SettingsStore &store)
    : m_document(document), m_ui(ui), m_screens(screens), m_settings(settings), m_store(store),
      m_texts(LifecycleTexts::device()), m_io(document, ui, m_texts)
{}

void DeviceLifecycle::reset()
{
    beginReplace();
    m_io.startUntitled();
    endReplace();
    m_open = false;
}

// The editing session lets go of the tree before it is replaced and starts its history anew
// after.
void DeviceLifecycle::beginReplace()
{
    if (m_editing)
        m_editing->beginReplace();
}

void DeviceLifecycle::endReplace()
{
    if (m_editing)
        m_editing->endReplace();
}

bool DeviceLifecycle::write(const std::string &path)
{
    if (!m_io.write(path))
        return false;
    if (m_editing)
        m_editing->markSaved();
    return true;
}

void DeviceLifecycle::storeEdits()
{
    TreeNode &node = m_io.takeCurrentNode(m_screens.selectedNode());
    if (node.isItem())
        m_screens.storePendingEdits(static_cast<NoteItem &>(node));
}

bool DeviceLifecycle::closeOpenDocument()
{
    if (!m_open)
        return true;
    // A document that could not be written stays open: replacing it would lose the changes
    // that the save message just reported.
    if (!save())
        return false;
    m_screens.closeDocumentScreen();
    reset();
    return true;
}

bool DeviceLifecycle::startUp(const std::string &commandLine)
{
    if (!commandLine.empty())
        m_settings.defFile = commandLine;
    return !m_settings.defFile.empty() && open(m_settings.defFile);
}

bool DeviceLifecycle::open(const std::string &path)
{
    // There is only one document and one document screen.
    if (!closeOpenDocument())
        return false;
    beginReplace();
    const ReadResult result = m_io.read(path, m_linkBase);
    if (!result)
        m_io.showLoadFailure(result.error(), path);
    const bool refused =
        result && m_document.hasPassword() && !PasswordPrompt(m_ui, m_texts).verify(m_document.password());
    m_open = result && !refused;
    if (!m_open)
        m_io.startUntitled();
    endReplace();
    if (refused)
        m_screens.lowerInputPanel();
    if (m_open)
        m_screens.showDocumentScreen();
    return m_open;
}

void DeviceLifecycle::newDocument()
{
    std::optional<std::string> path = m_ui.chooseSavePath();
    if (!path)
        return;
    std::optional<NoteKind> kind = m_ui.chooseNoteKind(NoteKind::Rich);
    if (!kind || !closeOpenDocument())
        return;
    beginReplace();
    m_document.clear();
    m_document.newDocument(*path, *kind);
    endReplace();
    m_open = true;
    m_screens.showDocumentScreen();
}

bool DeviceLifecycle::openBuilt(const std::function<bool()> &build)
{
    if (!closeOpenDocument())
        return false;
    m_open = build();
    if (!m_open) {
        reset();
        return false;
    }
    m_screens.showDocumentScreen();
    return true;
}

bool DeviceLifecycle::save()
{
    if (!m_open)
        return true;
    storeEdits();
    return write(m_document.path());
}

void DeviceLifecycle::saveAs()
{
    if (!m_open)
        return;
    std::optional<std::string> path = m_ui.chooseSavePath();
    if (!path)
        return;
    storeEdits();
    if (write(*path))
        m_document.setPath(*path);
}

void DeviceLifecycle::setPassword()
{
    if (std::optional<Text> password = PasswordPrompt(m_ui, m_texts).change(m_document.password()))
        m_document.setPassword(std::move(*password));
}

bool DeviceLifecycle::handOff(const std::string &absolutePath)
{
    return open(absolutePath);
}

bool DeviceLifecycle::closeWithOk()
{
    if (!m_open)
        return true;
    // The screen loses activation as it closes, which saves. When that write fails the
    // document stays open, so that the changes can still be saved under another name.
    if (!save())
        return false;
    closeToList();
    return true;
}

void DeviceLifecycle::closeToList()
{
    const std::string path = m_document.path();
    m_screens.closeDocumentScreen();
    reset();
    m_settings.defFile.clear();
    storeSettings();
    m_screens.refreshFileList(path);
}

DeviceLifecycle::ConversionRun DeviceLifecycle::convertNotes(const std::function<bool()> &convert)
{
    if (!m_open || !save())
        return ConversionRun::NotSaved;
    const bool converted = convert();
    // A converted document that cannot be written stays open, so that it can still be saved
    // under another name.
    if (converted && !save())
        return ConversionRun::ConvertedNotSaved;
    closeToList();
    return converted ? ConversionRun::Converted : ConversionRun::Failed;
}

bool DeviceLifecycle::quit()
{
    if (!m_open)
        return true;
    const bool saved = save();
    m_settings.defFile = m_document.path();
    storeSettings();
    return saved;
}

void DeviceLifecycle::storeSettings()
{
    if (const SettingsStatus saved = m_settings.save(m_store); !saved)
        m_ui.showMessage(settingstexts::translated(settingstexts::describe(saved.error())),
                         MessageIcon::Exclamation);
}

} // namespace lumarind
