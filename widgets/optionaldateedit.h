#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

class QCheckBox;
class QDateEdit;

namespace lumarind {

/// A date picker that can also hold no date: a check box in front turns the date on, and
/// while it is off the picker is greyed out and the field holds nothing.
class OptionalDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    std::optional<QDate> date() const;
    /// Nothing clears the check box and leaves the picker at today.
    void setDate(std::optional<QDate> date);
    QCheckBox *checkBox() const { return m_check; }
    QDateEdit *dateEdit() const { return m_edit; }

signals:
    void dateChanged();

private:
    QCheckBox *m_check;
    QDateEdit *m_edit;
};

} // namespace lumarind
