/*
 * Builds the frame that every handheld form shares, plus helpers that size controls for a finger.
 * The FormFrame constructor lays out three parts: a highlighted caption bar with OK, a body layout
 * that subclasses fill through body(), and a bottom bar that gets Cancel only for Cancel::Offered.
 * The tap style sheet is set at construction, and makeTappable runs once, on the first show, after
 * the subclass has added its controls. Every show also resizes the dialog to the screen or to the
 * parent window.
 */
#include "device/forms/formframe.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace lumarind {

namespace {

constexpr QSize kHandheldSize(480, 640);
/// Indicators, list rows and tabs big enough for a finger.
constexpr const char *kTappableStyle =
    "QCheckBox::indicator, QRadioButton::indicator { width: 24px; height: 24px; }"
    "QAbstractItemView::item { min-height: 40px; }"
    "QTabBar::tab { padding: 12px 16px; }"
    "QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { width: 32px; }";

} // namespace

void makeTappable(QWidget *form)
{
    const auto grow = [](QWidget *widget) {
        // Only ever raises a minimum: a button with minimum height 0 becomes kTapHeight, and one
        // already at 50 keeps 50.
        widget->setMinimumHeight(std::max(widget->minimumHeight(), kTapHeight));
    };
    for (QAbstractButton *button : form->findChildren<QAbstractButton *>())
        grow(button);
    for (QComboBox *box : form->findChildren<QComboBox *>())
        grow(box);
    // The line edit inside a combo box or spin box is skipped, because its owner is grown by the
    // neighbouring loops instead.
    for (QLineEdit *edit : form->findChildren<QLineEdit *>())
        if (!qobject_cast<QComboBox *>(edit->parentWidget()) &&
            !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            grow(edit);
    for (QAbstractSpinBox *spin : form->findChildren<QAbstractSpinBox *>())
        grow(spin);
    // The constructor has already set this style, so the check keeps it from being appended a
    // second time.
    if (!form->styleSheet().contains(QLatin1String(kTappableStyle)))
        form->setStyleSheet(form->styleSheet() + QLatin1String(kTappableStyle));
}

QWidget *scrollable(QWidget *page)
{
    auto *area = new QScrollArea(page->parentWidget());
    area->setFrameShape(QFrame::NoFrame);
    // Resizable content with the horizontal bar off makes the page follow the area's width, so it
    // scrolls only up and down.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(page);
    return area;
}

FormFrame::FormFrame(const QString &caption, Cancel cancel, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    // Set before the form's controls exist, so that each is laid out with it from the start.
    setStyleSheet(QLatin1String(kTappableStyle));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The caption bar: what the form is, and OK where the handheld's navigation bar has it.
    auto *header = new QFrame(this);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Highlight);
    header->setForegroundRole(QPalette::HighlightedText);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 2, 2, 2);
    auto *title = new QLabel(caption, header);
    title->setForegroundRole(QPalette::HighlightedText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    headerRow->addWidget(title, 1);
    m_ok = new QPushButton(tr("OK"), header);
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(64);
    headerRow->addWidget(m_ok);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(header);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(m_body, 1);

    auto *bar = new QFrame(this);
    bar->setFrameShape(QFrame::StyledPanel);
    m_menuBar = new QHBoxLayout(bar);
    m_menuBar->setContentsMargins(2, 2, 2, 2);
    if (cancel == Cancel::Offered) {
        m_cancel = new QPushButton(tr("Cancel"), bar);
        m_cancel->setFlat(true);
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        m_menuBar->addWidget(m_cancel);
    }
    // Widgets that a form adds later through menuBar() land after this stretch, at the right.
    m_menuBar->addStretch(1);
    layout->addWidget(bar);
}

void FormFrame::showEvent(QShowEvent *event)
{
    // Runs only on the first show, when a subclass's constructor has already added its controls.
    if (!m_tappable) {
        makeTappable(this);
        m_tappable = true;
    }
    // A form covers the handheld screen; on a desktop screen it keeps a handheld's size.
    const QSize want = kHandheldSize.boundedTo(screen() ? screen()->availableSize() : kHandheldSize);
    // The wanted size is the handheld size cut to the screen, so a 320x480 screen gives 320x480. A
    // parent window wider than that keeps the dialog at the wanted size, grown to its minimum size
    // hint. A parent window that is no wider is covered exactly.
    if (!parentWidget() || parentWidget()->window()->width() > want.width())
        resize(want.expandedTo(minimumSizeHint()));
    else
        resize(parentWidget()->window()->size());
    QDialog::showEvent(event);
}

} // namespace lumarind
