/*
 * Keeps the steps in a deque with a position among them and the index of the saved state. push
 * drops the redo tail, appends, then trims by depth and byte budget, while stepBack and
 * stepForward only move the position. Every dropped step passes through recycle, which may keep it
 * as the spare that newStep hands out next.
 */
#include "core/session/edithistory.h"

namespace lumarind {

void EditHistory::setLimits(HistoryLimits limits)
{
    m_limits = limits;
    trim();
}

std::unique_ptr<EditStep> EditHistory::newStep(NoteDocument &document, TreeNode *selection)
{
    if (m_spare) {
        m_spare->restart(selection);
        return std::move(m_spare);
    }
    return std::make_unique<EditStep>(document, selection);
}

void EditHistory::recycle(std::unique_ptr<EditStep> step)
{
    // Only a small step: a large one's buffers would stay allocated for nothing.
    constexpr size_t kSpareBytes = 16 * 1024;
    // A step over 16 KiB (say 20000 bytes) is destroyed, and so is any step when a spare is
    // already held.
    if (m_spare || step->bytes() > kSpareBytes)
        return; // one is enough, and a large one goes
    step->release();
    m_spare = std::move(step);
}

void EditHistory::dropRedo()
{
    while (m_steps.size() > m_position) {
        m_bytes -= m_steps.back()->bytes();
        recycle(std::move(m_steps.back()));
        m_steps.pop_back();
    }
    // A saved index inside the dropped tail can no longer be reached, so it becomes -1.
    if (m_saved > static_cast<std::ptrdiff_t>(m_position))
        m_saved = -1;
}

void EditHistory::push(std::unique_ptr<EditStep> step)
{
    dropRedo();
    m_bytes += step->bytes();
    m_steps.push_back(std::move(step));
    ++m_position;
    trim();
}

EditStep *EditHistory::stepBack()
{
    if (!canUndo())
        return nullptr;
    return m_steps[--m_position].get();
}

EditStep *EditHistory::stepForward()
{
    if (!canRedo())
        return nullptr;
    return m_steps[m_position++].get();
}

void EditHistory::clear()
{
    m_steps.clear();
    m_spare.reset();
    m_position = 0;
    m_saved = 0;
    m_bytes = 0;
}

void EditHistory::trim()
{
    // The byte budget alone never drops the last step, so one huge step stays.
    while (!m_steps.empty() &&
           (m_steps.size() > m_limits.depth || (m_bytes > m_limits.byteBudget && m_steps.size() > 1)))
        dropOldest();
}

void EditHistory::dropOldest()
{
    if (m_position == 0) {
        // Only steps to redo are left: the last of them goes (the others lead up to it).
        m_bytes -= m_steps.back()->bytes();
        recycle(std::move(m_steps.back()));
        m_steps.pop_back();
        if (m_saved > static_cast<std::ptrdiff_t>(m_steps.size()))
            m_saved = -1;
        return;
    }
    m_bytes -= m_steps.front()->bytes();
    recycle(std::move(m_steps.front()));
    m_steps.pop_front();
    --m_position;
    // Dropping the front shifts each index down by one, so a saved index of 3 becomes 2; a saved
    // index of 0 was the state before the dropped step, which is now unreachable.
    m_saved = m_saved > 0 ? m_saved - 1 : -1;
}

} // namespace lumarind
