#include "tests/support/secondstart.h"
#include "widgets/platform/qsettingsstore.h"
#include "widgets/shell/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <memory>

using namespace lumarind;

namespace {

const QString kProgram = QStringLiteral(LUMARIND_DESKTOP_PROGRAM);
const QString kExample = QStringLiteral(LUMARIND_EXAMPLE_FILE);

QString uniqueServerName()
{
    static int serial = 0;
    return QStringLiteral("lumarind-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial);
}

/// A running instance as a later start meets it, on its own thread: it takes one
/// connection, reads the whole message, then sends answer (possibly nothing) and hangs up.
class FakeInstance {
public:
    FakeInstance(const QString &name, const QByteArray &answer)
    {
        QSemaphore listening;
        m_thread.reset(QThread::create([name, answer, &listening] {
            QLocalServer server;
            const bool ok = server.listen(name);
            listening.release();
            if (!ok || !server.waitForNewConnection(10000))
                return;
            QLocalSocket *socket = server.nextPendingConnection();
            QByteArray received;
            while (received.size() < 4 ||
                   received.size() < 4 + qFromLittleEndian<quint32>(received.constData())) {
                if (!socket->bytesAvailable() && !socket->waitForReadyRead(10000))
                    return;
                received += socket->readAll();
            }
            if (!answer.isEmpty()) {
                socket->write(answer);
                socket->waitForBytesWritten(1000);
            }
            socket->disconnectFromServer();
        }));
        m_thread->start();
        listening.acquire();
    }
    ~FakeInstance() { m_thread->wait(); }

private:
    std::unique_ptr<QThread> m_thread;
};

QByteArray number(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

/// Two real processes of the desktop program with "Allow Only 1 Instance" on.
class SingleInstanceTest : public QObject {
    Q_OBJECT
private:
    test::SecondStart m_starts{kProgram, kExample};
    QString m_server;

private slots:
    // Only the answer "taken" lets a later start end; otherwise it must open the file itself.
    void handOffNeedsTheAnswer_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("taken") << true << number(1) << true;
        QTest::newRow("hangs up without answering") << true << QByteArray() << false;
        QTest::newRow("refused") << true << number(0) << false;
        QTest::newRow("cut short") << true << QByteArray(1, '\1') << false;
        QTest::newRow("nobody listens") << false << QByteArray() << false;
    }
    void handOffNeedsTheAnswer()
    {
        QFETCH(bool, running);
        QFETCH(QByteArray, answer);
        QFETCH(bool, handedOver);
        const QString name = uniqueServerName();
        std::unique_ptr<FakeInstance> instance;
        if (running)
            instance = std::make_unique<FakeInstance>(name, answer);
        const HandOff handOff{u"notes.lrx", QDir::currentPath().toStdString()};
        QCOMPARE(SingleInstance::handToRunning(name, handOff), handedOver);
    }

    // A name left by an instance that ended is taken over; one that a running instance
    // holds is left alone, and the later start runs on its own.
    void listenTakesOverOnlyALeftover()
    {
        const QString stale = uniqueServerName();
        QFile leftover(QDir(QDir::tempPath()).filePath(stale));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        SingleInstance taker;
        QVERIFY(taker.listen(stale));

        const QString held = uniqueServerName();
        QLocalServer running;
        QVERIFY(running.listen(held));
        SingleInstance later;
        QVERIFY(!later.listen(held));
        QVERIFY(!later.errorString().isEmpty());
        QLocalSocket client;
        client.connectToServer(held);
        QVERIFY(client.waitForConnected(1000));
        QVERIFY(running.waitForNewConnection(1000));
    }

    // The listener answers only a whole, valid message and reads no more than a hand-off may
    // hold: a too-long announcement or a hang-up drops the peer without handing anything off.
    void listenerBoundsWhatAPeerSends_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("handOffs");
        QTest::addColumn<bool>("hangUp");
        const HandOff valid{u"notes.lrx", QDir::currentPath().toStdString()};
        const std::string bytes = valid.toBytes();
        const QByteArray whole =
            number(quint32(bytes.size())) + QByteArray(bytes.data(), qsizetype(bytes.size()));
        QTest::newRow("whole hand-off") << whole << number(1) << 1 << false;
        QTest::newRow("garbage of a fitting length")
            << number(5) + QByteArray("abcde") << number(0) << 0 << false;
        QTest::newRow("more than a hand-off may hold")
            << number(quint32(HandOff::kMaxBytes + 1)) + QByteArray(4096, 'x') << QByteArray() << 0 << false;
        QTest::newRow("hangs up halfway") << whole.left(whole.size() / 2) << QByteArray() << 0 << true;
    }
    void listenerBoundsWhatAPeerSends()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, answer);
        QFETCH(int, handOffs);
        QFETCH(bool, hangUp);
        const QString name = uniqueServerName();
        const QString file = QDir(QDir::tempPath()).filePath(name);
        int received = 0;
        {
            SingleInstance instance;
            QVERIFY(instance.listen(name));
            QCOMPARE(QFileInfo(file).permissions() &
                         ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                     QFile::Permissions());
            connect(&instance, &SingleInstance::handedOff, this, [&received] { ++received; });
            QLocalSocket peer;
            peer.connectToServer(name);
            QVERIFY(peer.waitForConnected(1000));
            peer.write(message);
            QVERIFY(peer.waitForBytesWritten(1000));
            if (hangUp)
                peer.disconnectFromServer();
            QByteArray got;
            QTRY_VERIFY_WITH_TIMEOUT((got += peer.readAll(), got.size() >= answer.size()) &&
                                         (!answer.isEmpty() || peer.state() != QLocalSocket::ConnectedState),
                                     5000);
            QCOMPARE(got, answer);
            QCOMPARE(received, handOffs);
        }
        // The instance removes its socket file when it ends.
        QVERIFY(!QFileInfo::exists(file));
    }

    void initTestCase()
    {
        QVERIFY(m_starts.isValid());
        QSettingsStore store(QLatin1String(QSettingsStore::kOrganisation),
                             QLatin1String(QSettingsStore::kDesktopApplication));
        QVERIFY(store.writeDword("", "Inst1", 1));
        m_server = SingleInstance::serverName(store.fileName());
    }

    // The first instance takes the file of a later start (given relative to the later
    // start's folder): it saves its own document and opens the new one; the later process
    // ends with 0 once that is done, and a start without a file just ends.
    void laterStartHandsItsFileToTheFirst()
    {
        const QString first = m_starts.copyOfExample(QStringLiteral("first.lrx"));
        const QString second = m_starts.copyOfExample(QStringLiteral("second.lrx"));
        QProcess running;
        QVERIFY(m_starts.startFirst(running, {first}, m_server));

        const QDateTime firstBefore = QFileInfo(first).lastModified();
        QCOMPARE(m_starts.runSecond({QStringLiteral("second.lrx")}), 0);
        // A titled document is saved without asking before another replaces it.
        QVERIFY(QFileInfo(first).lastModified() > firstBefore);

        // The second file is now the open one: handing over the first again saves it.
        const QDateTime secondBefore = QFileInfo(second).lastModified();
        QCOMPARE(m_starts.runSecond({first}), 0);
        QVERIFY(QFileInfo(second).lastModified() > secondBefore);

        QCOMPARE(m_starts.runSecond({}), 0);
        QCOMPARE(running.state(), QProcess::Running);
        running.kill();
        running.waitForFinished();
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "singleinstance-test.moc"
