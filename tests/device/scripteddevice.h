// A scripted user and a program over a documents folder of its own, for the tests of the
// handheld program's screens.
#pragma once

#include "core/lifecycle/lifecycleports.h"
#include "core/platform/memorysettingsstore.h"
#include "core/settings/devicesettings.h"
#include "device/filelistwindow.h"
#include "tests/support/qtscriptedui.h"
#include "widgets/platform/qtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>

namespace lumarind::test {

// The file that addFile copies when it is given no bytes.
inline const QString kExample = QStringLiteral(LUMARIND_EXAMPLE_FILE);

/// A program over a documents folder of its own, with the settings in memory.
struct Program {
    // QTemporaryDir removes itself and its contents when the Program is destroyed, so each Program
    // starts from an empty folder.
    QTemporaryDir dir;
    QString folder;
    MemorySettingsStore store;
    DeviceSettings settings;
    ScriptedUi *ui = nullptr;
    std::unique_ptr<FileListWindow> window;

    // With createFolder false, the Documents path is only named and not made, so the window can be
    // started over a folder that does not exist.
    explicit Program(bool createFolder = true)
    {
        folder = dir.filePath(QStringLiteral("Documents"));
        if (createFolder)
            QDir().mkpath(folder);
    }
    // Loads the settings from the in-memory store before the window is made, then hands the
    // ScriptedUi to the window and keeps a raw pointer in ui, which stays null until start runs.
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
    // Writes the given bytes under name, or else copies kExample and sets owner read and write
    // permissions so the copy is writable by its owner, whatever the source's permissions are.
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
    // Takes the names in list order from the full path each row holds under Qt::UserRole, not from
    // the row's shown text.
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
