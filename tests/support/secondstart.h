#pragma once

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace lumarind::test {

/// Real processes of a program that keeps one instance: a first start that stays, and later
/// starts that hand their file over and end. They run in a folder of copies of an example
/// file, with their settings in a folder of their own (this process reads the same settings
/// folder, so it can learn the server's name).
class SecondStart {
public:
    SecondStart(QString program, QString example)
        : m_program(std::move(program)), m_example(std::move(example))
    {
        const QString config = m_dir.filePath(QStringLiteral("config"));
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    bool isValid() const { return m_dir.isValid(); }
    QString folder() const { return m_dir.path(); }
    /// The environment of every start; a test adds what its program needs.
    QProcessEnvironment &environment() { return m_env; }

    /// A writable copy of the example file in the folder.
    QString copyOfExample(const QString &name) const
    {
        const QString path = m_dir.filePath(name);
        QFile::copy(m_example, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    /// Starts the first instance and waits until it listens under server (false when it
    /// never did).
    bool startFirst(QProcess &running, const QStringList &arguments, const QString &server)
    {
        running.setProcessEnvironment(m_env);
        running.start(m_program, arguments);
        if (!running.waitForStarted())
            return false;
        for (int tries = 0; tries < 100; ++tries) {
            QLocalSocket probe;
            probe.connectToServer(server);
            if (probe.waitForConnected(200)) {
                // Give the instance time to finish starting after it began to listen.
                QTest::qWait(300);
                return true;
            }
            QTest::qWait(100);
        }
        return false;
    }
    /// Runs a later start from the folder and returns its exit code (-1 when it did not end
    /// in time or crashed).
    int runSecond(const QStringList &arguments) const
    {
        QProcess second;
        second.setProcessEnvironment(m_env);
        second.setWorkingDirectory(m_dir.path());
        second.start(m_program, arguments);
        if (!second.waitForFinished(20000)) {
            second.kill();
            second.waitForFinished();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
    QString m_example;
    QProcessEnvironment m_env;
};

} // namespace lumarind::test
