// Two real processes of the handheld program: a later start hands its file to the first
// one, under a name of the handheld's own, so the desktop program is never asked.
#include "widgets/qsettingsstore.h"
#include "widgets/singleinstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lumarind;

namespace {

const QString kProgram = QStringLiteral(LUMARIND_DEVICE_PROGRAM);
const QString kExample = QStringLiteral(LUMARIND_EXAMPLE_FILE);

} // namespace

class DeviceInstanceTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QString m_server;
    QString m_desktopServer;

    QString copyOfExample(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile::copy(kExample, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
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
        m_server = SingleInstance::serverName(QSettingsStore::forDevice()->fileName());
        m_desktopServer = SingleInstance::serverName(QSettingsStore::forDesktop()->fileName());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_env.insert(QStringLiteral("LUMARIND_DOCUMENTS"), m_dir.path());
    }

    // The first instance takes the file of a later start (given relative to the later
    // start's folder): it saves its own document and opens the new one; the later process
    // ends with 0, and a start without a file just ends. A desktop program listening under
    // its own name meanwhile hears nothing.
    void laterStartHandsItsFileToTheFirst()
    {
        QVERIFY(m_server != m_desktopServer);
        QLocalServer desktop;
        QVERIFY(desktop.listen(m_desktopServer));

        const QString first = copyOfExample(QStringLiteral("first.lrx"));
        const QString second = copyOfExample(QStringLiteral("second.lrx"));
        QProcess running;
        running.setProcessEnvironment(m_env);
        running.start(kProgram, {first});
        QVERIFY(running.waitForStarted());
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
        QVERIFY(QFileInfo(first).lastModified() > firstBefore);

        const QDateTime secondBefore = QFileInfo(second).lastModified();
        QCOMPARE(runSecond({first}), 0);
        QVERIFY(QFileInfo(second).lastModified() > secondBefore);

        QCOMPARE(runSecond({}), 0);
        QCOMPARE(running.state(), QProcess::Running);
        QVERIFY(!desktop.hasPendingConnections());
        running.kill();
        running.waitForFinished();
    }
};

QTEST_MAIN(DeviceInstanceTest)
#include "deviceinstance-test.moc"
