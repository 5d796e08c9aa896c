#pragma once

#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumarind {

/// The note's modeless Find dialog: the text to find (at most 127 characters), match case,
/// whole word and the direction, searching downwards at first.
class NoteFindDialog final : public QDialog {
    Q_OBJECT
public:
    explicit NoteFindDialog(int maxLength, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    /// The options for QTextDocument::find.
    QTextDocument::FindFlags flags() const;
    bool downwards() const;

signals:
    void findNext();

private:
    QLineEdit *m_text = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QRadioButton *m_down = nullptr;
    QPushButton *m_findNext = nullptr;
};

} // namespace lumarind
