#pragma once

#include "core/lifecycle/lifecycleports.h"
#include "desktop/exchangedialogs.h"
#include "desktop/printcontroller.h"
#include "tests/support/qtscriptedui.h"

#include <QTest>
#include <deque>
#include <functional>
#include <optional>

namespace lumarind::test {

/// Answers the export and import dialogs from queues and records how the file dialogs
/// were set up. A dialog without a queued answer is cancelled.
class ScriptedExchangeUi final : public ExchangeUi {
public:
    // Answers to chooseReportOption, in call order. A queued nullopt cancels just as an empty
    // queue does.
    std::deque<std::optional<uint16_t>> options;
    // Each entry is called with the root title, so an answer can be built from the list being
    // exported.
    std::deque<std::function<std::optional<ItemExportRun>(const ListTitle &)>> items;
    std::deque<std::optional<ChosenFile>> files;
    // These vectors record the current option, the two flags and the file dialog setup of every
    // call, so tests can check how the dialogs were set up.
    std::vector<uint16_t> optionShownWith;
    std::vector<bool> itemsRootSelected, itemsDeleteAfter;
    std::vector<FileDialogSetup> fileDialogs;

    std::optional<uint16_t> chooseReportOption(TextReport, uint16_t current) override
    {
        optionShownWith.push_back(current);
        return take(options, {});
    }
    // Both flags are recorded before the queue is checked, so a cancelled call is recorded as
    // well.
    std::optional<ItemExportRun> chooseItems(const ListTitle &root, bool rootSelected,
                                             bool deleteAfter) override
    {
        itemsRootSelected.push_back(rootSelected);
        itemsDeleteAfter.push_back(deleteAfter);
        if (items.empty())
            return std::nullopt;
        // The entry is moved out and popped before it is called, so each function answers exactly
        // one call.
        auto answer = std::move(items.front());
        items.pop_front();
        return answer(root);
    }
    std::optional<ChosenFile> chooseSaveFile(const FileDialogSetup &setup) override
    {
        fileDialogs.push_back(setup);
        return take(files, {});
    }
    std::optional<ChosenFile> chooseOpenFile(const FileDialogSetup &setup) override
    {
        fileDialogs.push_back(setup);
        return take(files, {});
    }

private:
    // Pops and returns the front answer, or returns fallback when the queue is empty. Callers pass
    // {}, which for an optional is nullopt, meaning Cancel.
    template<typename T> T take(std::deque<T> &queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
};

/// Answers of the print dialogs, and what was asked.
struct PrintAnswers {
    std::optional<PrintOptions> listOptions;   ///< none = Cancel
    std::optional<QMarginsF> pageSetupMargins; ///< in inches; none = Cancel
    int listAsked = 0;
    int printerAsked = 0;
    // The page count passed to the latest askPrinter call. The margins test compares it with the
    // pages of the PDF.
    int lastPageCount = 0;
    std::optional<std::pair<int, int>> pageRange; ///< none = all pages
};

/// The print dialogs answered from PrintAnswers.
class ScriptedPrintPrompts final : public PrintPrompts {
public:
    explicit ScriptedPrintPrompts(PrintAnswers &answers) : m_answers(answers) {}
    // Counts the call even when it cancels. On cancel it returns false and leaves options
    // untouched.
    bool askListOptions(PrintOptions &options) override
    {
        ++m_answers.listAsked;
        if (!m_answers.listOptions)
            return false;
        // What the dialog shows: the list options, not the margins.
        options.allItems = m_answers.listOptions->allItems;
        options.includeLinks = m_answers.listOptions->includeLinks;
        options.includeNotes = m_answers.listOptions->includeNotes;
        options.indentChoice = m_answers.listOptions->indentChoice;
        return true;
    }
    // Never cancels. Without a pageRange it resets the printer to all pages, so a range set for an
    // earlier print does not carry over.
    bool askPrinter(QPrinter &printer, int pageCount) override
    {
        ++m_answers.printerAsked;
        m_answers.lastPageCount = pageCount;
        printer.setPrintRange(m_answers.pageRange ? QPrinter::PageRange : QPrinter::AllPages);
        if (m_answers.pageRange)
            printer.setFromTo(m_answers.pageRange->first, m_answers.pageRange->second);
        return true;
    }
    bool askPageSetup(QPrinter &printer) override
    {
        if (!m_answers.pageSetupMargins)
            return false;
        // Returns whether the printer accepted the margins, so margins the printer refuses come
        // back as not accepted.
        return printer.setPageMargins(*m_answers.pageSetupMargins, QPageLayout::Inch);
    }

private:
    PrintAnswers &m_answers;
};

} // namespace lumarind::test
