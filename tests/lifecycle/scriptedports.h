/*
 * Provides test doubles for the lifecycle's frame and handheld-screen ports. Each port call
 * becomes a short text line appended to a public log, so tests can check which calls happened.
 * ScriptedUi turns any question the scripted lifecycle UI did not expect into a GoogleTest
 * failure. The selection field is what selectedNode hands back. resetFrame and closeDocumentScreen
 * clear it, so after those calls the port reports no selection.
 */
#pragma once

#include "core/lifecycle/lifecycleports.h"
#include "tests/support/scriptedlifecycleui.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lumarind::test {

/// The scripted lifecycle answers for GoogleTest: an unexpected question fails the test.
class ScriptedUi : public ScriptedLifecycleUi {
protected:
    // ADD_FAILURE records a nonfatal failure and returns, so the test keeps running after an
    // unexpected question.
    void unexpected(const char *what) override { ADD_FAILURE() << "unexpected " << what; }
};

/// A frame port that records its calls as short lines ("title:a.lrx - Desktop Lumarind").
class ScriptedFrame : public LifecycleFrame {
public:
    TreeNode *selection = nullptr;
    // Optional hook, run after the store line is logged. It lets a test act on the item at the
    // moment its pending edits are stored.
    std::function<void(NoteItem &)> onStoreEdits;
    std::vector<std::string> log;

    // Returns whatever the test placed in selection. Nothing else here sets it to a node.
    TreeNode *selectedNode() override { return selection; }
    void storePendingEdits(NoteItem &item) override
    {
        log.push_back("store:" + toUtf8(item.name()));
        if (onStoreEdits)
            onStoreEdits(item);
    }
    // Clears the selection before logging, matching a frame that has dropped its document.
    void resetFrame() override
    {
        selection = nullptr;
        log.push_back("reset");
    }
    void setTitle(const Text &title) override { log.push_back("title:" + toUtf8(title)); }
    void setReloadEnabled(bool enabled) override { log.push_back(enabled ? "reload:on" : "reload:off"); }
    void setNoteKind(NoteKind kind) override
    {
        log.push_back(kind == NoteKind::Rich ? "kind:rich" : "kind:plain");
    }
    void rerunView(uint16_t mode) override { log.push_back("view:" + std::to_string(mode)); }
    void focusTree() override { log.push_back("focus"); }
    void addRecentFile(const std::string &path) override { log.push_back("recent+:" + path); }
    void removeRecentFile(const std::string &path) override { log.push_back("recent-:" + path); }
    void storeRecentFiles() override { log.push_back("recent:store"); }

    // Checks only that the exact line appears somewhere in the log. Neither order nor the number
    // of occurrences is checked.
    bool logged(const std::string &line) const
    {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

/// The handheld screens, recorded the same way.
class ScriptedScreens : public DeviceScreens {
public:
    TreeNode *selection = nullptr;
    std::vector<std::string> log;

    TreeNode *selectedNode() override { return selection; }
    // Unlike the frame port, this one has no hook and only logs the item's name.
    void storePendingEdits(NoteItem &item) override { log.push_back("store:" + toUtf8(item.name())); }
    void showDocumentScreen() override { log.push_back("show"); }
    // Clears the selection as resetFrame does for the frame.
    void closeDocumentScreen() override
    {
        selection = nullptr;
        log.push_back("close");
    }
    void refreshFileList(const std::string &selectPath) override { log.push_back("list:" + selectPath); }
    void lowerInputPanel() override { log.push_back("sip:down"); }
};

} // namespace lumarind::test
