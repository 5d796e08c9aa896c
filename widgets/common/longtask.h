#pragma once

#include <QString>
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace lumarind {

/// Runs work that may take long (an export, the reading of an import) on a thread of its
/// own while the window keeps painting: the busy cursor at once, and after half a second a
/// progress dialog with the label. User input waits until the work is done, so the
/// document cannot change meanwhile; the work itself must only read what the window shows.
void runLongWork(QWidget *window, const QString &label, const std::function<void()> &work);

/// Reports how far cancellable work is: done of total, from any thread.
using WorkProgress = std::function<void(size_t done, size_t total)>;

/// As runLongWork, for work that can stop early: after half a second a progress dialog with a
/// bar and Cancel, which sets the flag the work watches. The dialog keeps the rest of the
/// program from input while it is shown.
void runCancellableWork(
    QWidget *window, const QString &label,
    const std::function<void(const std::atomic<bool> &cancel, const WorkProgress &progress)> &work);

/// True while such work runs: whatever would change the document on its own (a file handed
/// over by another copy of the program, the check for a file changed on disk) waits.
bool longWorkRunning();

/// The same for work with a result, which it gives back.
template<typename F> auto runLongTask(QWidget *window, const QString &label, F &&work) -> decltype(work())
{
    using R = decltype(work());
    std::optional<R> result;
    runLongWork(window, label, std::function<void()>([&] { result.emplace(work()); }));
    return std::move(*result);
}

} // namespace lumarind
