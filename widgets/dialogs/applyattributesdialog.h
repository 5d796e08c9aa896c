#pragma once

#include "core/tree/attributecommands.h"

#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace lumarind {

class ColourComboBox;
class IconBundle;
class IconComboBox;

/// The "Apply Attributes..." dialog: each attribute with its "Set" box. The value controls
/// start from the given values; changing one ticks its box. OK leaves the ticked attributes
/// with their values in mask().
class ApplyAttributesDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCategoryLimit = 63;

    ApplyAttributesDialog(const AttributeMask &start, const std::vector<Text> &categories,
                          const IconBundle &icons, QWidget *parent = nullptr);

    AttributeMask mask() const;

    /// The "Set" box of a field, and the value controls, for keyboard tests and scripted use.
    QCheckBox *setBox(AttributeMask::Field field) const;
    QComboBox *priorityBox() const { return m_priority; }
    QComboBox *categoryBox() const { return m_category; }
    IconComboBox *iconBox() const { return m_icon; }
    ColourComboBox *colourBox() const { return m_colour; }
    QSpinBox *percentBox() const { return m_percent; }
    QComboBox *typeBox() const { return m_type; }
    QComboBox *showIconBox() const { return m_showIcon; }
    QComboBox *italicBox() const { return m_italic; }

private:
    QCheckBox *addSetBox(AttributeMask::Field field, const QString &text);

    AttributeMask m_start;
    std::vector<std::pair<AttributeMask::Field, QCheckBox *>> m_setBoxes;
    QComboBox *m_priority;
    QComboBox *m_category;
    IconComboBox *m_icon;
    ColourComboBox *m_colour;
    QSpinBox *m_percent;
    QComboBox *m_type;
    QComboBox *m_showIcon;
    QComboBox *m_italic;
};

} // namespace lumarind
