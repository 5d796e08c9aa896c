/*
 * Gathers a search text, a case option, a whole-word option and a direction, and turns them into
 * QTextDocument find flags. A click on Find Next goes to findNext, which acts on the current text
 * and flags, and Cancel closes the dialog.
 */
#include "widgets/notes/notefinddialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumarind {

// maxLength caps how much can be typed. Down starts checked. Find Next is the default button but
// stays disabled until there is text, so Return in an empty field finds nothing.
NoteFindDialog::NoteFindDialog(int maxLength, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Find"));
    m_text = new QLineEdit(this);
    m_text->setMaxLength(maxLength);
    m_text->setAccessibleName(tr("Find what"));
    auto *label = new QLabel(tr("Fi&nd what:"), this);
    label->setBuddy(m_text);
    m_matchCase = new QCheckBox(tr("Match &case"), this);
    m_wholeWord = new QCheckBox(tr("Match &whole word only"), this);
    auto *direction = new QGroupBox(tr("Direction"), this);
    auto *up = new QRadioButton(tr("&Up"), direction);
    m_down = new QRadioButton(tr("&Down"), direction);
    m_down->setChecked(true);
    auto *directionRow = new QHBoxLayout(direction);
    directionRow->addWidget(up);
    directionRow->addWidget(m_down);

    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    m_findNext = buttons->addButton(tr("&Find Next"), QDialogButtonBox::ActionRole);
    m_findNext->setDefault(true);
    m_findNext->setEnabled(false);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_findNext, &QPushButton::clicked, this, &NoteFindDialog::findNext);
    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_findNext->setEnabled(!text.isEmpty()); });

    auto *fields = new QVBoxLayout;
    auto *textRow = new QHBoxLayout;
    textRow->addWidget(label);
    textRow->addWidget(m_text, 1);
    fields->addLayout(textRow);
    auto *optionsRow = new QHBoxLayout;
    auto *checks = new QVBoxLayout;
    checks->addWidget(m_wholeWord);
    checks->addWidget(m_matchCase);
    optionsRow->addLayout(checks);
    optionsRow->addWidget(direction);
    fields->addLayout(optionsRow);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addWidget(buttons);
}

QString NoteFindDialog::text() const
{
    return m_text->text();
}

// Selecting all lets typing replace the preset text. A non-empty text also enables Find Next
// through the textChanged connection.
void NoteFindDialog::setText(const QString &text)
{
    m_text->setText(text);
    m_text->selectAll();
}

// Up checked means backward. With only Match case checked and Down on, the result is
// FindCaseSensitively alone.
QTextDocument::FindFlags NoteFindDialog::flags() const
{
    QTextDocument::FindFlags flags;
    if (m_matchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (m_wholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    if (!m_down->isChecked())
        flags |= QTextDocument::FindBackward;
    return flags;
}

// Agrees with the absence of FindBackward in flags.
bool NoteFindDialog::downwards() const
{
    return m_down->isChecked();
}

} // namespace lumarind
