#include "widgets/shell/singleinstance.h"

#include "core/platform/filesystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace lumarind {

namespace {

constexpr const char *kInstanceName = "Lumarind-A19D24AB-219B-476d-9A6E-019301465314";
constexpr int kConnectMs = 1000;
// A peer that has not sent its whole message by then is dropped.
constexpr int kPeerMs = 10000;
// Connections served at once; more are closed at once.
constexpr int kMaxPeers = 8;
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

/// The socket file of a name: the temporary folder, as for Qt's local sockets.
QByteArray socketPath(const QString &serverName)
{
    return QFile::encodeName(QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + serverName);
}

std::optional<sockaddr_un> unixAddress(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

/// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor(Descriptor &&other) noexcept : m_fd(other.release()) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

/// Waits until fd is ready for events; false on a time-out, an error or a hang-up without
/// the event. A negative timeout waits for ever.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    int ready;
    do
        ready = ::poll(&entry, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & events);
}

/// A connected socket to the listener at path, or none.
Descriptor connectTo(const QByteArray &path)
{
    const std::optional<sockaddr_un> address = unixAddress(path);
    if (!address)
        return Descriptor();
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        return fd;
    // A full backlog answers EAGAIN: try again for a while.
    for (int waited = 0;; waited += 10) {
        if (::connect(fd.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof(*address)) == 0)
            return fd;
        if ((errno != EAGAIN && errno != EINTR) || waited >= kConnectMs)
            return Descriptor();
        ::usleep(10000);
    }
}

bool sendAll(int fd, const QByteArray &bytes, int timeoutMs)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, timeoutMs))
            continue;
        else
            return false;
    }
    return true;
}

} // namespace

/// One connection of a later start: reads the length and at most HandOff::kMaxBytes after it,
/// never more, and is dropped on a longer length, an early hang-up or when it takes too long.
class SingleInstance::Peer final : public QObject {
public:
    Peer(int fd, SingleInstance *owner)
        : QObject(owner), m_fd(fd), m_notifier(fd, QSocketNotifier::Read, this)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this, owner] {
            if (!read())
                finish();
            else if (complete()) {
                m_notifier.setEnabled(false);
                owner->answer(this);
            }
        });
        QTimer::singleShot(kPeerMs, this, [this] {
            if (m_notifier.isEnabled())
                finish();
        });
    }

    /// The message without its length.
    std::string_view body() const { return std::string_view(m_buffer.constData() + 4, m_buffer.size() - 4); }
    void reply(quint32 value)
    {
        QByteArray answer(4, '\0');
        qToLittleEndian<quint32>(value, answer.data());
        (void)sendAll(m_fd.get(), answer, kConnectMs);
        finish();
    }
    void finish()
    {
        m_notifier.setEnabled(false);
        ::shutdown(m_fd.get(), SHUT_RDWR);
        deleteLater();
    }

private:
    /// The bytes still missing: the length first, then the message it announces.
    qsizetype wanted() const
    {
        if (m_buffer.size() < 4)
            return 4 - m_buffer.size();
        return qsizetype(4 + qFromLittleEndian<quint32>(m_buffer.constData())) - m_buffer.size();
    }
    bool complete() const { return m_buffer.size() >= 4 && wanted() == 0; }
    /// False when the peer hung up early or announced more than a hand-off may hold.
    bool read()
    {
        for (;;) {
            if (m_buffer.size() >= 4 && qFromLittleEndian<quint32>(m_buffer.constData()) > HandOff::kMaxBytes)
                return false;
            const qsizetype want = wanted();
            if (want == 0)
                return true;
            const qsizetype had = m_buffer.size();
            m_buffer.resize(had + want);
            const ssize_t n = ::recv(m_fd.get(), m_buffer.data() + had, size_t(want), 0);
            m_buffer.resize(had + std::max<ssize_t>(n, 0));
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            return n < 0 && errno == EAGAIN;
        }
    }

    Descriptor m_fd;
    QSocketNotifier m_notifier;
    QByteArray m_buffer;
};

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
    const Descriptor fd = connectTo(socketPath(serverName));
    if (!fd || !sendAll(fd.get(), framed(handOff.toBytes()), kConnectMs))
        return false;
    // The running instance answers once it opened the file, which may wait for the user
    // (the save question of its document), so the answer has no time limit; a closed
    // connection ends the wait.
    char answer[4];
    size_t got = 0;
    while (got < sizeof(answer)) {
        if (!waitFor(fd.get(), POLLIN, -1))
            return false;
        const ssize_t n = ::recv(fd.get(), answer + got, sizeof(answer) - got, 0);
        if (n > 0)
            got += size_t(n);
        else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            return false;
    }
    return qFromLittleEndian<quint32>(answer) == kAccepted;
}

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    if (m_listener < 0)
        return;
    delete m_notifier;
    ::close(m_listener);
    // Only the file this instance made: a later instance may have put its own in its place.
    struct stat now;
    if (::lstat(m_path.constData(), &now) == 0 && now.st_dev == m_device && now.st_ino == m_inode)
        ::unlink(m_path.constData());
}

bool SingleInstance::listen(const QString &serverName)
{
    const QByteArray path = socketPath(serverName);
    // The socket is first made inside a folder named after it (see below): that path must fit too.
    if (!unixAddress(path + ".XXXXXX/s")) {
        m_error = tr("the socket path %1 is too long").arg(QFile::decodeName(path));
        return false;
    }
    // An instance that is running but did not take our hand-off keeps its name (listening
    // would silently replace its socket); this one then runs on its own.
    if (connectTo(path)) {
        m_error = tr("a running instance did not take the file");
        return false;
    }
    // The socket is made in a private folder beside its name and gets its mode there, so
    // that nobody else can connect in between; then it takes the name, replacing a leftover
    // of an instance that ended without cleaning up.
    QByteArray folder = path + ".XXXXXX";
    if (!::mkdtemp(folder.data())) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const QByteArray inside = folder + "/s";
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_un address = *unixAddress(inside);
    struct stat made;
    const bool ok =
        fd && ::bind(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0 &&
        ::chmod(inside.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd.get(), kMaxPeers) == 0 &&
        ::rename(inside.constData(), path.constData()) == 0 && ::lstat(path.constData(), &made) == 0;
    const int failure = errno;
    ::unlink(inside.constData());
    ::rmdir(folder.constData());
    if (!ok) {
        m_error = QString::fromLocal8Bit(std::strerror(failure));
        return false;
    }
    m_path = path;
    m_device = made.st_dev;
    m_inode = made.st_ino;
    m_listener = fd.release();
    m_notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::accept);
    return true;
}

QString SingleInstance::errorString() const
{
    return m_error;
}

void SingleInstance::accept()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (m_peers >= kMaxPeers) {
            ::close(fd);
            continue;
        }
        ++m_peers;
        connect(new Peer(fd, this), &QObject::destroyed, this, [this] { --m_peers; });
    }
}

void SingleInstance::answer(Peer *peer)
{
    Result<HandOff, HandOffError> handOff = HandOff::fromBytes(peer->body());
    // The receiver may ask the user first, in a loop of its own.
    const QPointer<Peer> guard(peer);
    if (handOff)
        emit handedOff(handOff.value());
    if (guard)
        guard->reply(handOff ? kAccepted : kRefused);
}

} // namespace lumarind
