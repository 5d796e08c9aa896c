// Two real processes of the handheld program: a later start hands its file to the first
// one, under a name of the handheld's own, so the desktop program is never asked.
#include "tests/support/secondstart.h"
#include "widgets/platform/qsettingsstore.h"
#include "widgets/shell/singleinstance.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTest>

using namespace lumarind;

namespace {

const QString kProgram = QStringLiteral(LUMARIND_DEVICE_PROGRAM);
const QString kExample = QStringLiteral(LUMARIND_EXAMPLE_FILE);

} // namespace

class DeviceInstanceTest : public QObject {
    Q_OBJECT
private:
    test::SecondStart m_starts{kProgram, kExample};
    QString m_server;
    QString m_desktopServer;

private slots:
    void initTestCase()
    {
        QVERIFY(m_starts.isValid());
        m_server = SingleInstance::serverName(QSettingsStore::forDevice()->fileName());
        m_desktopServer = SingleInstance::serverName(QSettingsStore::forDesktop()->fileName());
        m_starts.environment().insert(QStringLiteral("LUMARIND_DOCUMENTS"), m_starts.folder());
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

        const QString first = m_starts.copyOfExample(QStringLiteral("first.lrx"));
        const QString second = m_starts.copyOfExample(QStringLiteral("second.lrx"));
        QProcess running;
        QVERIFY(m_starts.startFirst(running, {first}, m_server));

        const QDateTime firstBefore = QFileInfo(first).lastModified();
        QCOMPARE(m_starts.runSecond({QStringLiteral("second.lrx")}), 0);
        QVERIFY(QFileInfo(first).lastModified() > firstBefore);

        const QDateTime secondBefore = QFileInfo(second).lastModified();
        QCOMPARE(m_starts.runSecond({first}), 0);
        QVERIFY(QFileInfo(second).lastModified() > secondBefore);

        QCOMPARE(m_starts.runSecond({}), 0);
        QCOMPARE(running.state(), QProcess::Running);
        QVERIFY(!desktop.hasPendingConnections());
        running.kill();
        running.waitForFinished();
    }
};

QTEST_MAIN(DeviceInstanceTest)
#include "deviceinstance-test.moc"
