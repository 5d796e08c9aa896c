// A scripted user and a program over a documents folder of its own, for the tests of the
// handheld program's screens.
#pragma once

#include "core/lifecycle/lifecycleports.h"
#include "core/platform/memorysettingsstore.h"
#include "core/settings/devicesettings.h"
#include "device/filelistwindow.h"
#include "widgets/qtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>

namespace lumarind::test {

inline const QString kExample = QStringLiteral(LUMARIND_EXAMPLE_FILE);

/// Answers the lifecycle's questions from queues and records the messages shown. A question
/// without a queued answer fails the running test.
class ScriptedUi final : public LifecycleUi {
public:
    std::deque<bool> yesNo;
    std::deque<bool> okCancel;
    std::deque<std::optional<std::string>> savePaths;
    std::deque<std::optional<NoteKind>> noteKinds;
    std::vector<Text> messages;

    bool askYesNo(const Text &message, MessageIcon) override
    {
        messages.push_back(message);
        return take(yesNo, false, "Yes/No");
    }
    bool askOkCancel(const Text &message, MessageIcon) override
    {
        messages.push_back(message);
        return take(okCancel, false, "OK/Cancel");
    }
    void showMessage(const Text &message, MessageIcon) override { messages.push_back(message); }
    std::optional<std::string> chooseSavePath() override { return take(savePaths, {}, "save dialog"); }
    std::optional<std::string> chooseOpenPath() override
    {
        return fail(std::optional<std::string>(), "open");
    }
    std::optional<NoteKind> chooseNoteKind(NoteKind) override
    {
        return take<std::optional<NoteKind>>(noteKinds, {}, "note type");
    }
    ExternalChangeChoice askExternalChange() override { return ExternalChangeChoice::Overwrite; }
    std::optional<PasswordEntry> askPassword(const PasswordDialogSetup &) override
    {
        return fail(std::optional<PasswordEntry>(), "password");
    }
    void setWaitCursor(bool) override {}

private:
    template<typename T> T fail(T fallback, const char *what)
    {
        QTest::qFail(QByteArray("unexpected ").append(what).constData(), __FILE__, __LINE__);
        return fallback;
    }
    template<typename T> T take(std::deque<T> &queue, T fallback, const char *what)
    {
        if (queue.empty())
            return fail(fallback, what);
        T answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
};

/// A program over a documents folder of its own, with the settings in memory.
struct Program {
    QTemporaryDir dir;
    QString folder;
    MemorySettingsStore store;
    DeviceSettings settings;
    ScriptedUi *ui = nullptr;
    std::unique_ptr<FileListWindow> window;

    explicit Program(bool createFolder = true)
    {
        folder = dir.filePath(QStringLiteral("Documents"));
        if (createFolder)
            QDir().mkpath(folder);
    }
    void start()
    {
        settings.load(store);
        auto scripted = std::make_unique<ScriptedUi>();
        ui = scripted.get();
        window =
            std::make_unique<FileListWindow>(settings, store, folder, DeviceDisplay{}, std::move(scripted));
        window->resize(480, 640);
        window->show();
    }
    QString addFile(const QString &name, const QByteArray *bytes = nullptr)
    {
        const QString path = QDir(folder).filePath(name);
        if (bytes) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(*bytes);
        } else {
            QFile::copy(kExample, path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        return path;
    }
    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < window->fileList().count(); ++row)
            names << QFileInfo(window->fileList().item(row)->data(Qt::UserRole).toString()).fileName();
        return names;
    }
    DocumentWindow *screen() const { return window->documentWindow(); }
    QString title() const { return qText(window->session().document().root().name()); }
};

} // namespace lumarind::test
