/*
 * Raises the height the base style reports for menu entries and push buttons to at least the
 * minimums given at construction, leaving widths and every other element as the base style sizes
 * them.
 */
#include "device/touchstyle.h"

#include <QStyleOptionMenuItem>

namespace lumarind {

TouchStyle::TouchStyle(int menuItemHeight, int buttonHeight)
    : m_menuItemHeight(menuItemHeight), m_buttonHeight(buttonHeight)
{}

QSize TouchStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                   const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem) {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        // Separators keep their thin height, and an option that is not a menu item option leaves
        // the base size untouched.
        if (item && item->menuItemType != QStyleOptionMenuItem::Separator)
            result.setHeight(std::max(result.height(), m_menuItemHeight));
    } else if (type == CT_PushButton) {
        result.setHeight(std::max(result.height(), m_buttonHeight));
    }
    return result;
}

} // namespace lumarind
