/*
 * Tests the launcher program, which reads an application manager path from an INI settings file
 * and starts that manager with the launcher's own command line. All files live in one temporary
 * folder. settingsNaming writes the INI and recordingManager writes a shell script that records
 * its arguments. runLauncher runs the launcher with the display variables removed and the settings
 * path in the environment, then returns its exit code and standard error. recordedArguments waits
 * for the record. Failure rows check the text on standard error and that the exit code stays 0,
 * and two tests call reportFailure and displayAvailable inside the test process.
 */
#include "deviceinstall/launcher.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace lumarind;
using namespace lumarind::deviceinstall;

namespace {

const QString kLauncher = QStringLiteral(LUMARIND_LAUNCHER_PROGRAM);

/// What one run of the launcher program did.
struct LauncherRun {
    // Stays -1 when the run timed out or ended abnormally.
    int exitCode = -1;
    QString standardError;
};

class LauncherTest : public QObject {
    Q_OBJECT

private:
    // One folder shared by every test function, so files of the same name are rewritten by each
    // test that needs them.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Permissions are set after the file is closed, so a mode without write permission does not
    // affect the write itself.
    void writeFile(const QString &name, const QByteArray &bytes, QFile::Permissions permissions)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QVERIFY(file.setPermissions(permissions));
    }

    /// A settings file that names manager as the application manager (none when empty).
    QString settingsNaming(const QString &manager)
    {
        const QString settings = path(QStringLiteral("DeviceInstall.ini"));
        // The file is removed first, so a manager written for an earlier row cannot remain in it.
        QFile::remove(settings);
        // The check is isNull and not isEmpty. The "empty setting" row passes an empty non-null
        // string, which is written as an empty value. Only a null QString leaves the file absent.
        if (!manager.isNull()) {
            // The QSettings object writes the value out when it goes out of scope at the end of
            // this block, before the path is returned.
            QSettings ini(settings, QSettings::IniFormat);
            ini.setValue(QStringLiteral("ApplicationManager/Path"), manager);
        }
        return settings;
    }

    /// A manager that writes the arguments it got, each followed by a zero byte, into record.
    QString recordingManager(const QString &record)
    {
        // The script writes to record.part and then renames it to record, so recordedArguments,
        // which waits only for record to exist, never reads a half-written list. A zero byte
        // follows each argument, so empty and multi-word arguments survive. For example, the
        // arguments a and an empty string give a\0\0.
        const QByteArray script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" +
                                  QFile::encodeName(record) + ".part'\nmv '" + QFile::encodeName(record) +
                                  ".part' '" + QFile::encodeName(record) + "'\n";
        // The owner may read, write and run the script, and the group may read and run it.
        writeFile(QStringLiteral("manager"), script,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup);
        return path(QStringLiteral("manager"));
    }

    /// Runs the launcher program without a display.
    LauncherRun runLauncher(const QString &settings, const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With these three variables gone, the launcher sees no display and reports failures on
        // standard error, which is the text the tests compare.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // The launcher is told the settings path through the variable named by
        // kSettingsEnvironment.
        environment.insert(QString::fromLatin1(kSettingsEnvironment), settings);
        process.setProcessEnvironment(environment);
        process.start(kLauncher, arguments);
        // If the launcher has not ended after 20 seconds, the default run with exit code -1 is
        // returned.
        if (!process.waitForFinished(20000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

    /// The arguments the recording manager wrote, once it has run (it runs on its own).
    static std::optional<QStringList> recordedArguments(const QString &record)
    {
        // The manager may still be running after the launcher has ended. This waits up to 10
        // seconds, checking every 20 ms. If the record never appears, open fails and the result is
        // empty.
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(record) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList arguments;
        const QList<QByteArray> parts = file.readAll().split('\0');
        // For example, a\0\0 splits into a, an empty part and a final empty part. The loop keeps a
        // and the empty argument and drops only the final part.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) // the last part follows the last zero
            arguments.append(QString::fromUtf8(parts[i]));
        return arguments;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The command line reaches the manager as its argument list, each argument as it was:
    // nothing splits, joins, unquotes or expands them.
    void passesTheArgumentsOnUnchanged_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        // A path with a space must arrive as one argument.
        QTest::newRow("a description file") << QStringList{QStringLiteral("/opt/setup/Lumarind Setup.ini")};
        // Covers text a shell would expand or split, an empty argument, non-ASCII text, and Qt
        // options such as -platform, all of which must reach the manager as given.
        QTest::newRow("shell and quoting characters")
            << QStringList{QStringLiteral("two words"),
                           QStringLiteral("\"quoted\" and 'single'"),
                           QStringLiteral("$HOME `id` $(id) ; | & > x * ?"),
                           QString(),
                           QStringLiteral("back\\slash"),
                           QStringLiteral("Grüße 会議"),
                           QStringLiteral("-platform"),
                           QStringLiteral("offscreen"),
                           QStringLiteral("--help")};
    }
    void passesTheArgumentsOnUnchanged()
    {
        QFETCH(QStringList, arguments);
        // Each row records into its own file, named after the data tag, so a record left by an
        // earlier row cannot satisfy a later one.
        const QString record = path(QStringLiteral("record-%1").arg(QTest::currentDataTag()));
        const LauncherRun run = runLauncher(settingsNaming(recordingManager(record)), arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.standardError, QString());
        const std::optional<QStringList> recorded = recordedArguments(record);
        QVERIFY(recorded);
        QCOMPARE(*recorded, arguments);
    }

    void failuresAreToldAndTheExitCodeStaysZero_data()
    {
        QTest::addColumn<QString>("manager"); // null: the setting is missing
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral(
            "Application Manager is missing.  Please make sure Microsoft ActiveSync is installed.\n");
        const QString cannotStart = QStringLiteral("Unable to execute Application Manager.\n");
        QTest::newRow("no setting") << QString() << missing;
        // An empty but non-null path: the setting exists with no value and still counts as
        // missing.
        QTest::newRow("empty setting") << QStringLiteral("") << missing;
        QTest::newRow("no such file") << path(QStringLiteral("nowhere/manager")) << missing;
        // A relative name counts as missing, just like a path to a file that does not exist.
        QTest::newRow("relative path") << QStringLiteral("manager") << missing;
        // plain.txt is a script written without execute permission before each run, so it exists
        // but cannot be started. A folder gives the same message.
        QTest::newRow("not executable") << path(QStringLiteral("plain.txt")) << cannotStart;
        QTest::newRow("a folder") << m_dir.path() << cannotStart;
    }
    void failuresAreToldAndTheExitCodeStaysZero()
    {
        QFETCH(QString, manager);
        QFETCH(QString, message);
        writeFile(QStringLiteral("plain.txt"), "#!/bin/sh\nexit 0\n", QFile::ReadOwner | QFile::WriteOwner);
        const LauncherRun run = runLauncher(settingsNaming(manager), {QStringLiteral("setup.ini")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.standardError, message);
    }

    void aMissingSettingsFileMeansNoManager()
    {
        // absent.ini is never written, so the settings file itself does not exist.
        const LauncherRun run = runLauncher(path(QStringLiteral("absent.ini")), {});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.standardError.startsWith(QStringLiteral("Application Manager is missing.")));
    }

    // With a display the message goes into a message box captioned "Setup" with the stop icon.
    void showsTheMessageInABoxWithADisplay()
    {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Runs once the modal box opened by reportFailure spins its event loop. It reads the box's
        // caption, text and icon, then accepts the box so reportFailure returns.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) { // no box came up: close whatever did, and the comparisons below fail
                QApplication::closeAllWindows();
                return;
            }
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        });
        // Passing true, the message is expected in a box rather than on standard error.
        reportFailure(LaunchFailure::CannotStart, true);
        QCOMPARE(caption, QStringLiteral("Setup"));
        QCOMPARE(text, QStringLiteral("Unable to execute Application Manager."));
        QCOMPARE(icon, QMessageBox::Critical);
    }

    void aDisplayIsOneThatShowsWindows()
    {
        // Saved so the test's environment can be put back after the cases.
        const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY"),
                         platform = qgetenv("QT_QPA_PLATFORM");
        struct Case {
            const char *display, *wayland, *platform;
            bool available;
        };
        // A non-empty DISPLAY or WAYLAND_DISPLAY counts as a display unless QT_QPA_PLATFORM is
        // offscreen. xcb alone counts as a display, and minimal does not.
        const Case cases[] = {
            {"", "", "", false},         {":0", "", "", true},
            {"", "wayland-0", "", true}, {":0", "", "offscreen", false},
            {"", "", "xcb", true},       {"", "", "minimal", false},
        };
        for (const Case &c : cases) {
            qputenv("DISPLAY", c.display);
            qputenv("WAYLAND_DISPLAY", c.wayland);
            qputenv("QT_QPA_PLATFORM", c.platform);
            QCOMPARE(displayAvailable(), c.available);
        }
        qputenv("DISPLAY", display);
        qputenv("WAYLAND_DISPLAY", wayland);
        qputenv("QT_QPA_PLATFORM", platform);
    }
};

} // namespace

QTEST_MAIN(LauncherTest)
#include "launcher-test.moc"
