#pragma once

#include "core/session/editstep.h"

#include <cstddef>
#include <deque>
#include <memory>

namespace lumarind {

/// How much history a session keeps: at most depth steps, and beyond byteBudget (an
/// estimate) the oldest steps go too, though the newest one always stays.
struct HistoryLimits {
    size_t depth = 1000;
    size_t byteBudget = size_t(256) << 20;
};

/// The undo and redo lists of a session: the steps done so far, a position among them, and
/// the position at which the document was last saved (if that state can still be reached).
class EditHistory {
public:
    explicit EditHistory(HistoryLimits limits = {}) : m_limits(limits) {}

    const HistoryLimits &limits() const { return m_limits; }
    /// New limits; the oldest steps go at once when the history is over them.
    void setLimits(HistoryLimits limits);

    /// A step to record the next command in: a dropped step used again when there is one
    /// (its buffers make recording cheaper), else a new one.
    std::unique_ptr<EditStep> newStep(NoteDocument &document, TreeNode *selection);
    /// A step that recorded nothing worth keeping, for the next command.
    void giveBack(std::unique_ptr<EditStep> step) { recycle(std::move(step)); }

    /// A new step after the current position: the redo list goes, and so do the oldest steps
    /// beyond the limits.
    void push(std::unique_ptr<EditStep> step);
    /// Forgets the steps after the current position: what was undone cannot come back.
    void dropRedo();
    bool canUndo() const { return m_position > 0; }
    bool canRedo() const { return m_position < m_steps.size(); }
    /// The step to undo, moving the position back (nullptr when none).
    EditStep *stepBack();
    /// The step to redo, moving the position on (nullptr when none).
    EditStep *stepForward();

    /// The document was saved (or loaded) in the current state.
    void markSaved() { m_saved = static_cast<std::ptrdiff_t>(m_position); }
    /// Whether the document is in the state it was last saved in.
    bool isAtSavedState() const { return m_saved == static_cast<std::ptrdiff_t>(m_position); }
    /// Forgets every step (another document); the current state counts as saved.
    void clear();
    /// The current state differs from the saved one (a document replaced by an unsaved one).
    void markUnsaved() { m_saved = -1; }

    size_t undoCount() const { return m_position; }
    size_t redoCount() const { return m_steps.size() - m_position; }
    /// Estimated bytes held by all steps.
    size_t bytes() const { return m_bytes; }

private:
    void trim();
    void dropOldest();
    void recycle(std::unique_ptr<EditStep> step);

    HistoryLimits m_limits;
    std::deque<std::unique_ptr<EditStep>> m_steps;
    size_t m_position = 0;
    std::ptrdiff_t m_saved = 0; // -1: the saved state can no longer be reached
    size_t m_bytes = 0;
    // One step kept for the next command: steady editing with a full history then takes
    // the step it drops for the next one, and recording allocates little.
    std::unique_ptr<EditStep> m_spare;
};

} // namespace lumarind
