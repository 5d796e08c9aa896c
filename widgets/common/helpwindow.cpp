/*
 * Keeps one help window, reached through a guarded static pointer. showTopic creates the window
 * when there is none, turns the topic into a page inside the help resources, and brings the window
 * forward. The window deletes itself when closed, which nulls the pointer, so the next request
 * builds a fresh one. The toolbar's Back and Forward follow the browser's history signals, and
 * every page change retitles the window.
 */
#include "widgets/common/helpwindow.h"

#include "widgets/common/programcaption.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace lumarind {

namespace {

const QString kHelpRoot = QStringLiteral("qrc:/help/");

// QPointer becomes null when the window is deleted, so a closed window is never reused.
QPointer<HelpWindow> &theWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

/// The page of a topic in the help resources, the overview when there is no such page.
QUrl topicUrl(const QString &topic)
{
    // The topic is split at its first '#'. "Options.html#general" gives page "Options.html" and
    // anchor "general"; without a '#', the whole topic is the page and there is no anchor.
    const qsizetype hash = topic.indexOf(QLatin1Char('#'));
    QString page = hash < 0 ? topic : topic.left(hash);
    const QString anchor = hash < 0 ? QString() : topic.mid(hash + 1);
    // Only plain page names: a topic never leads out of the help folder.
    if (page.isEmpty() || page.contains(QLatin1Char('/')) ||
        !QFileInfo::exists(QStringLiteral(":/help/") + page))
        page = QString::fromLatin1(HelpWindow::kHomeTopic);
    // For example, this gives qrc:/help/Options.html, plus the fragment #general when an anchor
    // was given.
    QUrl url(kHelpRoot + page);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser)
{
    // The window is deleted on close, which nulls theWindow's pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("helpWindow"));
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // Links that leave the help resources are passed to the desktop rather than loaded in the
    // browser.
    m_browser->setOpenExternalLinks(true);
    // Relative names in the pages resolve inside the help resources.
    m_browser->setSearchPaths({QStringLiteral(":/help")});
    m_browser->setAccessibleName(tr("Help page"));

    auto *toolbar = new QToolBar;
    auto makeAction = [&](const QString &text, const QString &iconName, const QKeySequence &keys) {
        QAction *action = toolbar->addAction(QIcon::fromTheme(iconName), text);
        action->setShortcut(keys);
        // The tooltip drops the mnemonic ampersand and appends the shortcut: "&Back" shows as
        // "Back" followed by the platform's name for the Back key in parentheses.
        action->setToolTip(QStringLiteral("%1 (%2)").arg(QString(text).remove(QLatin1Char('&')),
                                                         keys.toString(QKeySequence::NativeText)));
        return action;
    };
    QAction *back = makeAction(tr("&Back"), QStringLiteral("go-previous"), QKeySequence::Back);
    QAction *forward = makeAction(tr("&Forward"), QStringLiteral("go-next"), QKeySequence::Forward);
    QAction *home = makeAction(tr("&Home"), QStringLiteral("go-home"), QKeySequence(Qt::ALT | Qt::Key_Home));
    // Both start disabled; the browser's backwardAvailable and forwardAvailable signals enable
    // them once there is history in that direction.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, [this] { open(QString::fromLatin1(kHomeTopic)); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl &source) {
        // The window is named after the program that opened it; the overview's own title
        // would only say that again.
        const QString title = m_browser->documentTitle();
        const QString caption = tr("%1 Help").arg(programCaption());
        // An untitled page or the overview gets "<caption> Help". Any other page gets "<page
        // title> - <caption> Help".
        const bool overview = title.isEmpty() || source.fileName() == QLatin1String(kHomeTopic);
        setWindowTitle(overview ? caption : tr("%1 - %2").arg(title, caption));
    });

    // The Escape shortcut is attached to the window itself, so it closes the help window wherever
    // the focus is within it.
    auto *closeAction = new QAction(this);
    closeAction->setShortcut(Qt::Key_Escape);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_browser);
    resize(640, 560);
}

void HelpWindow::open(const QString &topic)
{
    m_browser->setSource(topicUrl(topic));
}

HelpWindow *HelpWindow::instance()
{
    return theWindow();
}

void HelpWindow::showTopic(const QString &topic, QWidget *parent)
{
    QPointer<HelpWindow> &window = theWindow();
    // A new window is made only when none is alive, so parent matters only on that first creation.
    if (!window)
        window = new HelpWindow(parent);
    window->open(topic);
    window->show();
    // show() does not restore a minimized window, so it is brought back explicitly before it is
    // raised.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    // The keyboard focus goes to the page, so that scrolling keys act on it at once.
    window->m_browser->setFocus();
}

} // namespace lumarind
