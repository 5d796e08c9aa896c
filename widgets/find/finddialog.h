#pragma once

#include "core/tree/findform.h"

#include <QDialog>
#include <span>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace lumarind {

class ColourComboBox;
class OptionalDateEdit;

/// "Find...": the fields of a search. It shows a FindForm and gives one back; turning the
/// fields into criteria is the form's business.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    /// categories fill the Category list; caseInsensitiveOption is what Clear puts into
    /// "Case Insensitive".
    FindDialog(std::span<const Text> categories, const FindForm &form, bool caseInsensitiveOption,
               QWidget *parent = nullptr);

    FindForm form() const;
    void setForm(const FindForm &form);
    /// C&lear.
    void clear();

    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *priorityBox() const { return m_priority; }
    QComboBox *categoryBox() const { return m_category; }
    QComboBox *comparisonBox() const { return m_comparison; }
    OptionalDateEdit *dateEdit() const { return m_date; }
    QLineEdit *phraseEdit() const { return m_phrase; }
    /// Entry 0 is "[Any]", entry k + 1 colour index k.
    QComboBox *colourBox() const;
    QCheckBox *completedBox() const { return m_completed; }
    QCheckBox *caseBox() const { return m_case; }
    QPushButton *clearButton() const { return m_clear; }

private:
    std::vector<Text> m_categories;
    bool m_caseOption;
    QLineEdit *m_name;
    QComboBox *m_priority;
    QComboBox *m_category;
    QComboBox *m_comparison;
    OptionalDateEdit *m_date;
    QLineEdit *m_phrase;
    ColourComboBox *m_colour;
    QCheckBox *m_completed;
    QCheckBox *m_case;
    QPushButton *m_clear;
};

} // namespace lumarind
