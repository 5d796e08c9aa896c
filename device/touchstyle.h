#pragma once

#include <QProxyStyle>

namespace lumarind {

/// The program's style with menu entries tall enough to hit with a finger: the bottom
/// menu bar's menus and the item menu are the handheld's main way to reach a command.
class TouchStyle final : public QProxyStyle {
public:
    explicit TouchStyle(int menuItemHeight);

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;

private:
    int m_menuItemHeight;
};

} // namespace lumarind
