#include "widgets/singleinstance.h"

#include "core/platform/filesystem.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>

namespace lumarind {

namespace {

constexpr const char *kInstanceName = "Lumarind-A19D24AB-219B-476d-9A6E-019301465314";
constexpr int kConnectMs = 1000;
// The first instance's answers.
constexpr quint32 kRefused = 0;
constexpr quint32 kAccepted = 1;

QByteArray framed(const std::string &bytes)
{
    QByteArray out(4, '\0');
    qToLittleEndian<quint32>(quint32(bytes.size()), out.data());
    out.append(bytes.data(), qsizetype(bytes.size()));
    return out;
}

} // namespace

QString SingleInstance::serverName(const QString &settingsFile)
{
    const QByteArray where =
        QCryptographicHash::hash(settingsFile.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("%1-%2-%3")
        .arg(QLatin1String(kInstanceName))
        .arg(currentUserId())
        .arg(QLatin1String(where));
}

bool SingleInstance::handToRunning(const QString &serverName, const HandOff &handOff)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(framed(handOff.toBytes()));
    if (!socket.waitForBytesWritten(kConnectMs))
        return false;
    // The running instance answers once it opened the file, which may wait for the user
    // (the save question of its document), so the answer has no time limit; a closed
    // connection ends the wait.
    while (socket.bytesAvailable() < 4 && socket.state() == QLocalSocket::ConnectedState)
        if (!socket.waitForReadyRead(-1))
            break;
    if (socket.bytesAvailable() < 4)
        return false;
    const QByteArray answer = socket.read(4);
    return qFromLittleEndian<quint32>(answer.constData()) == kAccepted;
}

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::listen(const QString &serverName)
{
    // An instance that is running but did not take our hand-off keeps its name (listening
    // would silently replace its socket); this one then runs on its own.
    QLocalSocket probe;
    probe.connectToServer(serverName);
    if (probe.waitForConnected(kConnectMs)) {
        m_error = tr("a running instance did not take the file");
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName)) {
        // A leftover of an instance that ended without cleaning up.
        QLocalServer::removeServer(serverName);
        if (!m_server->listen(serverName)) {
            m_error = m_server->errorString();
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

QString SingleInstance::errorString() const
{
    return m_error;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray buffered = socket->peek(4);
            if (buffered.size() < 4)
                return;
            const quint32 size = qFromLittleEndian<quint32>(buffered.constData());
            if (size > HandOff::kMaxBytes) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < qint64(4 + size))
                return;
            socket->read(4);
            const QByteArray body = socket->read(size);
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            Result<HandOff, HandOffError> handOff =
                HandOff::fromBytes(std::string_view(body.constData(), body.size()));
            QPointer<QLocalSocket> guard(socket);
            if (handOff)
                emit handedOff(handOff.value());
            if (guard) {
                QByteArray answer(4, '\0');
                qToLittleEndian<quint32>(handOff ? kAccepted : kRefused, answer.data());
                guard->write(answer);
                guard->flush();
                guard->disconnectFromServer();
            }
        });
    }
}

} // namespace lumarind
