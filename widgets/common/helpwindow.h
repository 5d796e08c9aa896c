#pragma once

#include <QWidget>

class QTextBrowser;

namespace lumarind {

/// The help window: the program's HTML help pages (resources/help) in a text browser, with
/// Back, Forward and Home. One window serves every request and is raised on each.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    /// The page every request falls back to.
    static constexpr const char *kHomeTopic = "Overview.html";

    /// Shows the page and anchor of topic ("Options.html#general"); an empty or unknown page
    /// shows the overview. The window is created on first use as a window of its own, owned
    /// by parent when given.
    static void showTopic(const QString &topic, QWidget *parent);

    /// The open help window, if any.
    static HelpWindow *instance();

    QTextBrowser *browser() const { return m_browser; }

private:
    explicit HelpWindow(QWidget *parent);
    void open(const QString &topic);

    QTextBrowser *m_browser;
};

} // namespace lumarind
