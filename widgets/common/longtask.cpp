#include "widgets/common/longtask.h"

#include "widgets/common/programcaption.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

namespace lumarind {

namespace {

/// Longer than this, and the user sees a progress dialog.
constexpr int kProgressDelayMs = 500;

int g_running = 0; // user-interface thread only

} // namespace

bool longWorkRunning()
{
    return g_running > 0;
}

void runLongWork(QWidget *window, const QString &label, const std::function<void()> &work)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++g_running;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    std::unique_ptr<QProgressDialog> progress;
    QElapsedTimer clock;
    clock.start();
    while (!done) {
        // Paint and run timers, but keep the keyboard and mouse away from the document.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        if (!progress && !done && clock.elapsed() >= kProgressDelayMs) {
            // A busy bar: the writers and readers do not report how far they are.
            progress = std::make_unique<QProgressDialog>(label, QString(), 0, 0, window);
            progress->setWindowTitle(programCaption());
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->setAccessibleName(label);
            progress->show();
        }
        if (!done)
            QThread::msleep(10);
    }
    worker.join();
    --g_running;
    progress.reset();
    QApplication::restoreOverrideCursor();
}

void runCancellableWork(
    QWidget *window, const QString &label,
    const std::function<void(const std::atomic<bool> &cancel, const WorkProgress &progress)> &work)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++g_running;
    std::atomic<bool> done = false;
    std::atomic<bool> cancel = false;
    std::atomic<size_t> doneCount = 0, total = 0;
    std::thread worker([&] {
        work(cancel, [&](size_t d, size_t t) {
            doneCount = d;
            total = t;
        });
        done = true;
    });
    std::unique_ptr<QProgressDialog> progress;
    QElapsedTimer clock;
    clock.start();
    while (!done) {
        // Until the dialog shows, nothing reaches the windows; then only the dialog, which is
        // modal, takes input: its Cancel.
        QApplication::processEvents(progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents,
                                    20);
        if (!progress && !done && clock.elapsed() >= kProgressDelayMs) {
            progress =
                std::make_unique<QProgressDialog>(label, QProgressDialog::tr("Cancel"), 0, 1000, window);
            progress->setWindowTitle(programCaption());
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(0);
            progress->setAccessibleName(label);
            progress->setAutoReset(false);
            progress->setAutoClose(false);
            QObject::connect(progress.get(), &QProgressDialog::canceled, [&cancel] { cancel = true; });
            progress->show();
        }
        if (progress && total > 0)
            progress->setValue(int(1000 * doneCount / total));
        if (!done)
            QThread::msleep(10);
    }
    worker.join();
    --g_running;
    progress.reset();
    QApplication::restoreOverrideCursor();
}

} // namespace lumarind
