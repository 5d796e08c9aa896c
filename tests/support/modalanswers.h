#pragma once

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace lumarind::test {

/// Does work on the next modal dialog of type T as soon as it shows: a user answering it.
/// It keeps looking until then, so it also answers a dialog that opens only after another
/// one closed. A dialog that never shows fails the running test.
template<typename T> void whenModal(std::function<void(T &)> work, int timeoutMs = 10000)
{
    auto *poll = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    poll->setInterval(5);
    // True when the dialog was there (and answered) or the wait is over.
    const auto look = [poll, clock, work, timeoutMs] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            work(*dialog);
            return true;
        }
        if (clock->elapsed() <= timeoutMs)
            return false;
        poll->stop();
        poll->deleteLater();
        QTest::qFail(QByteArray("no ").append(T::staticMetaObject.className()).append(" showed").constData(),
                     __FILE__, __LINE__);
        return true;
    };
    QObject::connect(poll, &QTimer::timeout, poll, look);
    // The first look comes as soon as the event loop runs, before anything the dialog itself
    // opens on top of it; later looks wait for a dialog that shows after another closed.
    QTimer::singleShot(0, poll, [poll, look] {
        if (!look())
            poll->start();
    });
}

/// What a message box showed before the test answered it.
struct SeenBox {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

/// Answers the next message box with answer (NoButton: Enter, the default button) and keeps
/// what it showed in seen.
inline void answerNextBox(SeenBox &seen, QMessageBox::StandardButton answer = QMessageBox::NoButton)
{
    whenModal<QMessageBox>([&seen, answer](QMessageBox &box) {
        seen.caption = box.windowTitle();
        seen.text = box.text();
        seen.icon = box.icon();
        seen.buttons = box.standardButtons();
        seen.defaultButton =
            box.defaultButton() ? box.standardButton(box.defaultButton()) : QMessageBox::NoButton;
        if (answer == QMessageBox::NoButton)
            QTest::keyClick(&box, Qt::Key_Return);
        else
            box.button(answer)->click();
    });
}

} // namespace lumarind::test
