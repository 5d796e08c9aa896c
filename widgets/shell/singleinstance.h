#pragma once

#include "core/lifecycle/handoff.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <sys/types.h>

class QSocketNotifier;

namespace lumarind {

/// The rule that only one instance of a program runs per user (option Inst1). The first instance
/// listens on a Unix-domain socket in the temporary folder (mode 0600, where Qt's local sockets
/// of the same name live too); a later one hands it its command line and ends. Plain POSIX
/// sockets under a QSocketNotifier: the start needs no network library.
///
/// Wire form: a 32-bit little-endian byte count, then the HandOff bytes. The first
/// instance answers with the 32-bit number 1 once it has dealt with the message, or 0 when
/// it refused it. Only the answer 1 counts as handed over: a connection closed without it
/// means the later start opens the file itself.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    /// The socket name of this user and settings location: two programs that keep their
    /// settings apart (tests, portable installs) never meet.
    static QString serverName(const QString &settingsFile);

    /// Hands the command line to a running instance and waits for its answer. False when no
    /// instance took it (none listens, or it refused or closed without answering): this one
    /// should start.
    [[nodiscard]] static bool handToRunning(const QString &serverName, const HandOff &handOff);

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;
    /// Starts listening; a name left behind by an instance that ended is taken over, one that
    /// a running instance holds is not. False (see errorString()) when this start cannot
    /// listen: it then runs on its own.
    [[nodiscard]] bool listen(const QString &serverName);
    QString errorString() const;

signals:
    /// Another instance started; the receiver raises its window and, when the hand-off names
    /// a file, opens it. The sender is answered when the slot returns.
    void handedOff(const lumarind::HandOff &handOff);

private:
    class Peer;
    void accept();
    void answer(Peer *peer);
    int m_listener = -1;
    QSocketNotifier *m_notifier = nullptr;
    /// The socket file and its identity, so that only our own file is removed at the end.
    QByteArray m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    int m_peers = 0;
    QString m_error;
};

} // namespace lumarind
