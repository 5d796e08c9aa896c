/*
 * Builds and fills the combo boxes the item dialogs share, and supplies their common texts.
 * makeEditableCombo orders its entries through sortedAsList, and toStringList converts core texts
 * for these boxes.
 */
#include "widgets/dialogs/dialogcontrols.h"

#include "core/platform/locale.h"
#include "widgets/platform/qtext.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

namespace lumarind {

QStringList sortedAsList(QStringList entries)
{
    // The sort is stable and compares lower-cased copies, so entries that differ only in case keep
    // the order they were given in.
    std::stable_sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    return entries;
}

QComboBox *makeEditableCombo(const QStringList &entries, int limit, const QString &text, QWidget *parent)
{
    const QStringList sorted = sortedAsList(entries);
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // NoInsert: pressing Enter does not add the typed text to the list as a new entry.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(sorted);
    // A longer text that the item already has (a file or an import may bring one) stays
    // whole: the limit holds for typing, it never cuts what is there.
    box->lineEdit()->setMaxLength(std::max(limit, int(text.size())));
    // Index -1 comes first, so setEditText shows the given text and not the first entry, even when
    // the text is empty.
    box->setCurrentIndex(-1);
    box->setEditText(text);
    return box;
}

QComboBox *makeDropList(const QStringList &entries, int current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(entries);
    box->setCurrentIndex(current >= 0 && current < box->count() ? current : 0);
    return box;
}

QStringList itemNameSuggestions()
{
    const Locale &locale = Locale::current();
    const CalendarTime now = CalendarTime::localNow();
    const QString shortDate = qText(locale.shortDate(now));
    const QString time = qText(locale.timeText(now));
    // All four texts come from the same moment, now, so the joined entry matches the separate date
    // and time.
    return {shortDate, time, qText(locale.longDate(now)), shortDate + QLatin1Char(' ') + time};
}

QStringList priorityTexts()
{
    QStringList texts;
    for (int p = 1; p <= 20; ++p)
        texts << QString::number(p);
    return texts;
}

QStringList statusTypeTexts()
{
    return {QCoreApplication::translate("lumarind", "None"),
            QCoreApplication::translate("lumarind", "Check Box"),
            QCoreApplication::translate("lumarind", "Progress Bar")};
}

QStringList toStringList(const std::vector<Text> &texts)
{
    QStringList list;
    list.reserve(qsizetype(texts.size()));
    for (const Text &text : texts)
        list << qText(text);
    return list;
}

void chainTabOrder(const std::vector<QWidget *> &widgets)
{
    // Each pair links the previous widget to the next; with fewer than two widgets nothing
    // changes.
    for (size_t i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

} // namespace lumarind
