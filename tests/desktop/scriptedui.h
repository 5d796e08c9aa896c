#pragma once

#include "core/lifecycle/lifecycleports.h"

#include <QTest>
#include <deque>

namespace lumarind::test {

/// Answers the lifecycle's questions from queues and records the messages shown. A question
/// without a queued answer fails the running test.
class ScriptedUi final : public LifecycleUi {
public:
    std::deque<bool> yesNo;
    std::deque<std::optional<std::string>> savePaths, openPaths;
    std::deque<ExternalChangeChoice> externalChoices;
    std::deque<std::optional<NoteKind>> noteKinds;
    std::deque<std::optional<PasswordEntry>> passwords;
    int externalChangeAsked = 0;
    std::vector<Text> messages;
    std::vector<MessageIcon> icons;
    int waitDepth = 0;

    bool askYesNo(const Text &message, MessageIcon icon) override
    {
        record(message, icon);
        return take(yesNo, false, "Yes/No");
    }
    bool askOkCancel(const Text &message, MessageIcon icon) override
    {
        record(message, icon);
        return unexpected(false, "OK/Cancel");
    }
    void showMessage(const Text &message, MessageIcon icon) override { record(message, icon); }
    std::optional<std::string> chooseSavePath() override { return take(savePaths, {}, "save dialog"); }
    std::optional<std::string> chooseOpenPath() override { return take(openPaths, {}, "open dialog"); }
    std::optional<NoteKind> chooseNoteKind(NoteKind) override
    {
        return take<std::optional<NoteKind>>(noteKinds, {}, "note type");
    }
    ExternalChangeChoice askExternalChange() override
    {
        ++externalChangeAsked;
        return take(externalChoices, ExternalChangeChoice::Overwrite, "external change");
    }
    std::optional<PasswordEntry> askPassword(const PasswordDialogSetup &) override
    {
        return take<std::optional<PasswordEntry>>(passwords, {}, "password");
    }
    void setWaitCursor(bool on) override { waitDepth += on ? 1 : -1; }

private:
    void record(const Text &message, MessageIcon icon)
    {
        messages.push_back(message);
        icons.push_back(icon);
    }
    template<typename T> T unexpected(T fallback, const char *what)
    {
        QTest::qFail(QByteArray("unexpected ").append(what).constData(), __FILE__, __LINE__);
        return fallback;
    }
    template<typename T> T take(std::deque<T> &queue, T fallback, const char *what)
    {
        if (queue.empty())
            return unexpected(fallback, what);
        T answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
};

} // namespace lumarind::test
