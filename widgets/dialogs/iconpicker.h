#pragma once

#include <QDialog>
#include <cstdint>

class QListWidget;

namespace lumarind {

class IconBundle;

/// The "Change Icon..." dialog: every icon the pickers offer in one list, the item's own
/// icon preselected. OK takes the chosen icon; a double click chooses and closes.
class IconPickerDialog : public QDialog {
    Q_OBJECT
public:
    IconPickerDialog(const IconBundle &icons, uint16_t current, QWidget *parent = nullptr);

    /// The icon number of the chosen entry.
    uint16_t chosenIcon() const;
    /// Chooses an entry as a click would; false when the list does not hold the icon.
    bool choose(uint16_t icon);
    QListWidget *list() const { return m_list; }

private:
    QListWidget *m_list;
    uint16_t m_current;
};

} // namespace lumarind
