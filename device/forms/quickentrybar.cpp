/*
 * A bar of a category box, an icon picker and Italic, Child and Add buttons adds items to the
 * session's document. showEntry copies the selected item's icon, category and italic flag into the
 * controls. addItem combines the controls with the selection's attributes, inserts through the
 * session and emits renameRequested. The category list comes from an optional source function, or
 * else from the document. setScale sizes the category box, its drop-down list and the bar's fixed
 * height.
 */
#include "device/forms/quickentrybar.h"

#include "core/session/documentsession.h"
#include "device/forms/formframe.h"
#include "device/forms/gridpicker.h"
#include "widgets/dialogs/dialogcontrols.h"
#include "widgets/platform/qtext.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace lumarind {

namespace {

/// The menu bar's height at a scale.
constexpr int kMenuBarHeight = 26;

/// The picture of a bar button: a glyph, drawn so that no icon theme is needed.
QIcon glyphIcon(const QString &glyph, bool italic, const QFont &base)
{
    // The glyph is drawn at 20 pixels inside 24 by 24 pixels, in the application palette's button
    // text colour read at the time the icon is built.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = base;
    font.setPixelSize(20);
    font.setBold(true);
    font.setItalic(italic);
    painter.setFont(font);
    painter.setPen(QGuiApplication::palette().color(QPalette::ButtonText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    painter.end();
    return QIcon(pixmap);
}

QToolButton *barButton(const QIcon &icon, const QString &text, bool checkable, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setText(text);
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setCheckable(checkable);
    // Checkable buttons keep their frame so their checked state shows; plain ones stay flat until
    // hovered.
    button->setAutoRaise(!checkable);
    button->setMinimumSize(kTapHeight, kTapHeight);
    return button;
}

} // namespace

QuickEntryBar::QuickEntryBar(DocumentSession &session, const IconBundle &icons, QWidget *parent)
    : QWidget(parent), m_session(session)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_category = makeEditableCombo({}, kCategoryLimit, QString(), this);
    m_category->setAccessibleName(tr("Category"));
    m_category->setMinimumHeight(kTapHeight);
    m_icon = makeIconPicker(icons, kIconsPerRow, this);
    m_icon->setValue(kNewItemIcon);
    m_italic = barButton(glyphIcon(QStringLiteral("I"), true, font()), tr("Italic Style"), true, this);
    m_child =
        barButton(glyphIcon(QString(QChar(0x21B3)), false, font()), tr("Item Added As Child"), true, this);
    m_add = barButton(glyphIcon(QStringLiteral("+"), false, font()), tr("Add Item"), false, this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // The category box takes the room the buttons leave, so that long names show.
    layout->addWidget(m_category, 1);
    layout->addWidget(m_icon);
    layout->addSpacing(20);
    layout->addWidget(m_italic);
    layout->addWidget(m_child);
    layout->addWidget(m_add);
    connect(m_add, &QToolButton::clicked, this, [this] { addItem(); });
    // A name longer than the box still shows whole under the finger.
    connect(m_category, &QComboBox::currentTextChanged, m_category,
            [this](const QString &text) { m_category->setToolTip(text.isEmpty() ? tr("Category") : text); });
    // setScale must come first: it sets m_scale, which fitCategoryList reads when refillCategories
    // runs.
    setScale(1);
    refillCategories();
    showEntry(session.editor().selection());
}

int QuickEntryBar::barHeight(int scale)
{
    // The scale is clamped to at least 1. At scale 2 the height is the larger of 52 and kTapHeight
    // plus 4.
    return std::max(kMenuBarHeight * std::max(scale, 1), kTapHeight + 4);
}

void QuickEntryBar::setScale(int scale)
{
    m_scale = std::max(scale, 1);
    m_category->setMinimumWidth(100 * m_scale);
    fitCategoryList();
    setFixedHeight(barHeight(m_scale));
}

void QuickEntryBar::showEntry(const TreeNode *entry)
{
    const NoteItem *item = asItem(entry);
    m_icon->setValue(item ? item->icon() : kNewItemIcon);
    m_category->setEditText(item ? qText(item->attributes().category) : QString());
    m_italic->setChecked(item && item->attributes().italic);
    // With no selected item, Child is checked and disabled; addItem then ignores it and inserts at
    // top level.
    if (!item)
        m_child->setChecked(true);
    m_child->setEnabled(item != nullptr);
}

void QuickEntryBar::setCategorySource(std::function<std::vector<Text>()> source)
{
    m_categorySource = std::move(source);
    refillCategories();
}

void QuickEntryBar::refillCategories()
{
    // clear also empties the edit text, so the typed text is saved, no list row is selected, and
    // the text is put back.
    const QString typed = m_category->currentText();
    m_category->clear();
    m_category->addItems(sortedAsList(
        toStringList(m_categorySource ? m_categorySource() : m_session.document().categories())));
    m_category->setCurrentIndex(-1);
    m_category->setEditText(typed);
    fitCategoryList();
}

void QuickEntryBar::fitCategoryList()
{
    int widest = 0;
    const QFontMetrics metrics(m_category->view()->font());
    for (int row = 0; row < m_category->count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(m_category->itemText(row)));
    // Room for the frame and the scroll bar beside the longest name.
    const int frame = 2 * m_category->view()->frameWidth() +
                      m_category->view()->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
    // The list is at least 180 pixels per scale step: with widest 150 and frame 30, scale 1 gives
    // 180 and scale 2 gives 360.
    m_category->view()->setMinimumWidth(std::max(180 * m_scale, widest + frame));
}

NoteItem *QuickEntryBar::addItem()
{
    const QString category = m_category->currentText();
    const NoteItem *entry = asItem(m_session.editor().selection());
    auto item = std::make_unique<NoteItem>(toText(tr("New Item")));
    ItemDialogValues values;
    values.name = item->name();
    values.icon = static_cast<uint16_t>(m_icon->value());
    values.attributes = item->attributes();
    values.attributes.category = toText(category);
    values.attributes.italic = m_italic->isChecked();
    // With no selection the item goes to top level with default attributes. Otherwise it copies
    // the selected item's priority, status, colour and icon display, and Child decides between
    // child and sibling.
    InsertLevel level = InsertLevel::Top;
    if (entry) {
        const ItemAttributes &from = entry->attributes();
        values.attributes.priority = from.priority;
        values.attributes.statusType = from.statusType;
        values.attributes.colour = from.colour;
        values.attributes.showIcon = from.showIcon;
        level = m_child->isChecked() ? InsertLevel::Child : InsertLevel::Same;
    }
    NoteItem *added = m_session.insertItem(std::move(item), level, values);
    // A refused insert returns null, and no rename is requested.
    if (!added)
        return nullptr;
    // The match ignores case, so typing "work" when "Work" is listed does not refill; only a truly
    // new name is added to the list.
    if (!category.isEmpty() && m_category->findText(category, Qt::MatchFixedString) < 0)
        refillCategories();
    emit renameRequested(added);
    return added;
}

} // namespace lumarind
