#pragma once

#include "core/lifecycle/handoff.h"

#include <QObject>
#include <QString>

class QLocalServer;

namespace lumarind {

/// The rule that only one desktop program runs per user (option Inst1). The first instance
/// listens on a local socket; a later one hands it its command line and ends.
///
/// Wire form: a 32-bit little-endian byte count, then the HandOff bytes. The first
/// instance answers with the 32-bit number 1 once it has dealt with the message.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    /// The socket name of this user and settings location: two programs that keep their
    /// settings apart (tests, portable installs) never meet.
    static QString serverName(const QString &settingsFile);

    /// Hands the command line to a running instance and waits for its answer. False when no
    /// instance answers (this one should start).
    static bool handToRunning(const QString &serverName, const HandOff &handOff);

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;
    /// Starts listening; a name left behind by an instance that ended is taken over.
    bool listen(const QString &serverName);

signals:
    /// Another instance started; the receiver raises its window and, when the hand-off names
    /// a file, opens it. The sender is answered when the slot returns.
    void handedOff(const lumarind::HandOff &handOff);

private:
    void accept();
    QLocalServer *m_server = nullptr;
};

} // namespace lumarind
