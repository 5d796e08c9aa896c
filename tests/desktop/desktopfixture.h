#pragma once

#include "core/platform/memorysettingsstore.h"
#include "core/settings/appsettings.h"
#include "desktop/mainframe.h"
#include "tests/desktop/scriptedui.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace lumarind::test {

/// The example note file the desktop tests open.
inline QString exampleFile()
{
    return QStringLiteral(LUMARIND_EXAMPLE_FILE);
}

/// A writable copy of the example note file named name in dir, replacing an older copy.
inline QString copyOfExample(const QTemporaryDir &dir, const QString &name)
{
    const QString target = dir.filePath(name);
    QFile::remove(target);
    if (!QFile::copy(exampleFile(), target))
        qFatal("cannot copy the example note file");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

/// A main frame whose every dialog is scripted: the lifecycle's questions (ui), the export and
/// import dialogs (exchange) and the print dialogs (print), with its settings over an
/// in-memory store. A test sets the store up first, then makes the frame; dialogs it leaves
/// unanswered are cancelled (exchange, print) or fail the test (ui).
struct DesktopFixture {
    MemorySettingsStore store;
    AppSettings settings;
    ScriptedUi *ui = nullptr;               ///< the frame's
    ScriptedExchangeUi *exchange = nullptr; ///< the frame's
    PrintAnswers print;
    std::unique_ptr<MainFrame> frame;

    /// Loads the settings from the store and makes the frame, not started.
    void makeFrame()
    {
        frame.reset(); // one frame at a time, as in the program
        settings.load(store);
        auto scripted = std::make_unique<ScriptedUi>();
        ui = scripted.get();
        frame = std::make_unique<MainFrame>(settings, store, std::move(scripted));
        auto dialogs = std::make_unique<ScriptedExchangeUi>();
        exchange = dialogs.get();
        frame->exchange().setUi(std::move(dialogs));
        frame->printing().setPrompts(std::make_unique<ScriptedPrintPrompts>(print));
    }
    /// makeFrame(), then the frame's start-up with commandLine (none: an untitled document).
    void start(const std::string &commandLine = {})
    {
        makeFrame();
        frame->startUp(commandLine);
    }
    NoteDocument &document() { return frame->document(); }
};

} // namespace lumarind::test
