#pragma once

#include "core/tree/attributecommands.h"
#include "core/tree/treeeditor.h"

#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace lumarind {

class ColourComboBox;
class IconBundle;
class IconComboBox;
class OptionalDateEdit;

/// What the "Item..." dialog opens with.
struct ItemDialogSetup {
    bool isNew = true;
    /// A new item's level; the level box is enabled only below Top.
    InsertLevel level = InsertLevel::Same;
    Text name;
    uint16_t icon = kNewItemIcon;
    ItemAttributes attributes;
    /// The document's categories, offered by the category box.
    std::vector<Text> categories;
};

/// The "Item..." dialog of Add Sibling, Add Child and Modify: name, level, attributes,
/// status and task details of one item. OK with an empty name asks for one and stays open;
/// otherwise values() and level() hold what the user chose.
class ItemDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNameLimit = 95;
    static constexpr int kCategoryLimit = 63;
    static constexpr int kDurationLimit = 7;

    ItemDialog(const ItemDialogSetup &setup, const IconBundle &icons, QWidget *parent = nullptr);

    ItemDialogValues values() const;
    InsertLevel level() const;

    void accept() override;

    // The controls, for the programs' keyboard tests and scripted use.
    QComboBox *nameBox() const { return m_name; }
    QComboBox *levelBox() const { return m_level; }
    QComboBox *priorityBox() const { return m_priority; }
    QComboBox *categoryBox() const { return m_category; }
    IconComboBox *iconBox() const { return m_icon; }
    ColourComboBox *colourBox() const { return m_colour; }
    QCheckBox *showIconBox() const { return m_showIcon; }
    QCheckBox *italicBox() const { return m_italic; }
    QComboBox *typeBox() const { return m_type; }
    QCheckBox *autoUpdateBox() const { return m_autoUpdate; }
    QCheckBox *completedBox() const { return m_completed; }
    QSpinBox *percentBox() const { return m_percent; }
    OptionalDateEdit *dueDateBox() const { return m_dueDate; }
    QLineEdit *durationBox() const { return m_duration; }
    QComboBox *unitBox() const { return m_unit; }

private:
    /// Enables the percent and Completed boxes from the type and Automatic Update.
    void applyStatusRules();

    ItemDialogSetup m_setup;
    QComboBox *m_name;
    QComboBox *m_level;
    QComboBox *m_priority;
    QComboBox *m_category;
    IconComboBox *m_icon;
    ColourComboBox *m_colour;
    QCheckBox *m_showIcon;
    QCheckBox *m_italic;
    QComboBox *m_type;
    QCheckBox *m_autoUpdate;
    QCheckBox *m_completed;
    QSpinBox *m_percent;
    OptionalDateEdit *m_dueDate;
    QLineEdit *m_duration;
    QComboBox *m_unit;
};

} // namespace lumarind
