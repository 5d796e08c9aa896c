#pragma once

#include "core/lifecycle/lifecycleports.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumarind::test {

/// The lifecycle's questions answered from queues that the test fills, with what was asked
/// and shown recorded. A question without a queued answer is unexpected(): the flow asked
/// something it should not. Each test framework reports that its own way (see
/// ScriptedUi in tests/lifecycle and QtScriptedUi).
class ScriptedLifecycleUi : public LifecycleUi {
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
        if (waitDepth < 0)
            unexpected("end of a wait that never began");
    }

    /// True when every scripted answer was used.
    bool allAnswersUsed() const
    {
        return yesNo.empty() && okCancel.empty() && savePaths.empty() && openPaths.empty() &&
               noteKinds.empty() && externalChoices.empty() && passwords.empty();
    }

protected:
    /// Fails the running test: the flow asked what, and nothing was queued for it.
    virtual void unexpected(const char *what) = 0;

private:
    void record(const Text &message, MessageIcon icon)
    {
        messages.push_back(message);
        icons.push_back(icon);
    }
    template<typename T> T take(std::deque<T> &queue, T fallback, const char *what)
    {
        if (queue.empty()) {
            unexpected(what);
            return fallback;
        }
        T answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
};

} // namespace lumarind::test
