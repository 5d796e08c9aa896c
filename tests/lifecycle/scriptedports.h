#pragma once

#include "core/lifecycle/lifecycleports.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lumarind::test {

/// A UI port that answers from queues set up by the test and records what it was asked.
/// A question without a queued answer fails the test (the flow asked something it should not).
class ScriptedUi : public LifecycleUi {
public:
    std::deque<bool> yesNo, okCancel;
    std::deque<std::optional<std::string>> savePaths, openPaths;
    std::deque<std::optional<NoteKind>> noteKinds;
    std::deque<ExternalChangeChoice> externalChoices;
    std::deque<std::optional<PasswordEntry>> passwords;

    std::vector<Text> messages;
    std::vector<MessageIcon> icons; ///< the icon of each message, in step with messages
    std::vector<PasswordDialogSetup> passwordSetups;
    std::vector<NoteKind> noteKindPresets;
    int externalChangeAsked = 0;
    int waitDepth = 0;

    bool askYesNo(const Text &message, MessageIcon icon) override
    {
        record(message, icon);
        return take(yesNo, false, "Yes/No");
    }
    bool askOkCancel(const Text &message, MessageIcon icon) override
    {
        record(message, icon);
        return take(okCancel, false, "OK/Cancel");
    }
    void showMessage(const Text &message, MessageIcon icon) override { record(message, icon); }
    std::optional<std::string> chooseSavePath() override { return take(savePaths, {}, "save dialog"); }
    std::optional<std::string> chooseOpenPath() override { return take(openPaths, {}, "open dialog"); }
    std::optional<NoteKind> chooseNoteKind(NoteKind preset) override
    {
        noteKindPresets.push_back(preset);
        return take(noteKinds, {}, "note type");
    }
    ExternalChangeChoice askExternalChange() override
    {
        ++externalChangeAsked;
        return take(externalChoices, ExternalChangeChoice::Overwrite, "external change");
    }
    std::optional<PasswordEntry> askPassword(const PasswordDialogSetup &setup) override
    {
        passwordSetups.push_back(setup);
        return take(passwords, {}, "password");
    }
    void setWaitCursor(bool on) override
    {
        waitDepth += on ? 1 : -1;
        EXPECT_GE(waitDepth, 0);
    }

    /// True when every scripted answer was used.
    bool allAnswersUsed() const
    {
        return yesNo.empty() && okCancel.empty() && savePaths.empty() && openPaths.empty() &&
               noteKinds.empty() && externalChoices.empty() && passwords.empty();
    }

private:
    void record(const Text &message, MessageIcon icon)
    {
        messages.push_back(message);
        icons.push_back(icon);
    }
    template<typename T> T take(std::deque<T> &queue, T fallback, const char *what)
    {
        if (queue.empty()) {
            ADD_FAILURE() << "unexpected " << what;
            return fallback;
        }
        T answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
};

/// A frame port that records its calls as short lines ("title:a.lrx - Desktop Lumarind").
class ScriptedFrame : public LifecycleFrame {
public:
    TreeNode *selection = nullptr;
    std::function<void(NoteItem &)> onStoreEdits;
    std::vector<std::string> log;

    TreeNode *selectedNode() override { return selection; }
    void storePendingEdits(NoteItem &item) override
    {
        log.push_back("store:" + toUtf8(item.name()));
        if (onStoreEdits)
            onStoreEdits(item);
    }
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
    void storePendingEdits(NoteItem &item) override { log.push_back("store:" + toUtf8(item.name())); }
    void showDocumentScreen() override { log.push_back("show"); }
    void closeDocumentScreen() override
    {
        selection = nullptr;
        log.push_back("close");
    }
    void refreshFileList(const std::string &selectPath) override { log.push_back("list:" + selectPath); }
    void lowerInputPanel() override { log.push_back("sip:down"); }
};

} // namespace lumarind::test
