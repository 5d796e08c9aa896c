#pragma once

#include <QProxyStyle>

namespace lumarind {

/// The program's style with menu entries and push buttons tall enough to hit with a finger:
/// the bottom menu bar's menus and the item menu are the handheld's main way to reach a
/// command, and the buttons of message boxes and file dialogs are built by Qt, not by us.
class TouchStyle final : public QProxyStyle {
public:
    TouchStyle(int menuItemHeight, int buttonHeight);

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;

private:
    int m_menuItemHeight;
    int m_buttonHeight;
};

} // namespace lumarind
