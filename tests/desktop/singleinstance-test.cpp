#include "desktop/singleinstance.h"
#include "widgets/qsettingsstore.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lumarind;

namespace {

const QString kProgram = QStringLiteral(LUMARIND_DESKTOP_PROGRAM);
const QString kExample = QStringLiteral(LUMARIND_EXAMPLE_FILE);

} // namespace

/// Two real processes of the desktop program with "Allow Only 1 Instance" on.
class SingleInstanceTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QString m_server;

    QString copyOfExample(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile::copy(kExample, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    /// Runs a second instance and returns its exit code (-1 when it did not end in time).
    int runSecond(const QStringList &arguments)
    {
        QProcess second;
        second.setProcessEnvironment(m_env);
        second.setWorkingDirectory(m_dir.path());
        second.start(kProgram, arguments);
        if (!second.waitForFinished(20000)) {
            second.kill();
            second.waitForFinished();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString config = m_dir.filePath(QStringLiteral("config"));
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        QSettingsStore store(QLatin1String(QSettingsStore::kOrganisation),
                             QLatin1String(QSettingsStore::kDesktopApplication));
        QVERIFY(store.writeDword("", "Inst1", 1));
        m_server = SingleInstance::serverName(store.fileName());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    // The first instance takes the file of a later start (given relative to the later
    // start's folder): it saves its own document and opens the new one; the later process
    // ends with 0 once that is done, and a start without a file just ends.
    void laterStartHandsItsFileToTheFirst()
    {
        const QString first = copyOfExample(QStringLiteral("first.lrx"));
        const QString second = copyOfExample(QStringLiteral("second.lrx"));
        QProcess running;
        running.setProcessEnvironment(m_env);
        running.start(kProgram, {first});
        QVERIFY(running.waitForStarted());
        // Wait until the first instance listens.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QLocalSocket probe;
                probe.connectToServer(m_server);
                return probe.waitForConnected(200);
            }(),
            20000);
        QTest::qWait(300);

        const QDateTime firstBefore = QFileInfo(first).lastModified();
        QCOMPARE(runSecond({QStringLiteral("second.lrx")}), 0);
        // A titled document is saved without asking before another replaces it.
        QVERIFY(QFileInfo(first).lastModified() > firstBefore);

        // The second file is now the open one: handing over the first again saves it.
        const QDateTime secondBefore = QFileInfo(second).lastModified();
        QCOMPARE(runSecond({first}), 0);
        QVERIFY(QFileInfo(second).lastModified() > secondBefore);

        QCOMPARE(runSecond({}), 0);
        QCOMPARE(running.state(), QProcess::Running);
        running.kill();
        running.waitForFinished();
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "singleinstance-test.moc"
