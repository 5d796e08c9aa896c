#pragma once

#include "core/platform/text.h"

#include <QStringList>
#include <vector>

class QComboBox;
class QWidget;

namespace lumarind {

// Controls the item dialogs share, made the same way everywhere.

/// The entries in the order a sorted list box shows them (the user's locale, letter case
/// aside).
QStringList sortedAsList(QStringList entries);
/// An editable combo box with its entries sorted as a sorted list box sorts them (the user's
/// locale, letter case aside), the typed text limited to limit characters (or to the length
/// of a longer text given), showing text.
QComboBox *makeEditableCombo(const QStringList &entries, int limit, const QString &text, QWidget *parent);
/// A drop list of entries with current chosen (the first entry when current is out of range).
QComboBox *makeDropList(const QStringList &entries, int current, QWidget *parent);
/// The texts a name box offers from the local time now: the short date, the time, the long
/// date, and the short date and time joined by a space.
QStringList itemNameSuggestions();
/// "1" to "20".
QStringList priorityTexts();
/// "None", "Check Box", "Progress Bar".
QStringList statusTypeTexts();
QStringList toStringList(const std::vector<Text> &texts);
/// Tab moves through the widgets in this order.
void chainTabOrder(const std::vector<QWidget *> &widgets);

} // namespace lumarind
