/*
 * Tests the help window, the help pages built into the resources under :/help, and the About box.
 * One test reads every page and checks that each link's target page and anchor exist. Another
 * drives HelpWindow::showTopic and the browser's keys to check for a single window, its source,
 * title and history. The last two check that the window title and the About box use the caption
 * set by setProgramCaption. That caption is process-wide state, so the test that changes it sets
 * it back to Desktop Lumarind.
 */
#include "widgets/common/aboutdialog.h"
#include "widgets/common/applicationicon.h"
#include "widgets/common/helpwindow.h"
#include "widgets/common/programcaption.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using lumarind::HelpWindow;

namespace {

// Reads a page from the resources, or gives an empty string when it cannot be opened, so checks on
// its text fail instead of crashing.
QString pageText(const QString &page)
{
    QFile file(QStringLiteral(":/help/") + page);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Set once for all tests; the window titles expected below end in "Desktop Lumarind Help".
    void initTestCase() { lumarind::setProgramCaption(QStringLiteral("Desktop Lumarind")); }

    void everyLinkLeadsToAPageAndAnchor()
    {
        // Only .html files are listed as pages, so links to stylesheets are skipped below rather
        // than looked up.
        const QStringList pages = QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")});
        QVERIFY(pages.contains(QString::fromLatin1(HelpWindow::kHomeTopic)));
        // A floor of ten pages keeps a missing or partly built resource set from passing with
        // almost nothing checked.
        QVERIFY(pages.size() >= 10);
        // Captures the value of each double-quoted href.
        const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
        for (const QString &page : pages) {
            const QString text = pageText(page);
            QVERIFY2(text.contains(QStringLiteral("<title>")), qPrintable(page));
            for (const QRegularExpressionMatch &match : link.globalMatch(text)) {
                const QString target = match.captured(1);
                if (target.endsWith(QStringLiteral(".css")))
                    continue;
                // Splitting at '#' turns "Options.html#general" into the page Options.html and the
                // anchor general; without '#' the anchor is empty, and a bare "#x" gives an empty
                // page that fails the check.
                const QString targetPage = target.section(QLatin1Char('#'), 0, 0);
                const QString anchor = target.section(QLatin1Char('#'), 1);
                const QString where = page + QStringLiteral(" -> ") + target;
                QVERIFY2(pages.contains(targetPage), qPrintable(where));
                if (!anchor.isEmpty())
                    QVERIFY2(pageText(targetPage).contains(QStringLiteral("name=\"%1\"").arg(anchor)),
                             qPrintable(where));
            }
        }
    }

    void showsTheAskedTopicInOneWindow()
    {
        HelpWindow::showTopic(QStringLiteral("Password.html"), nullptr);
        HelpWindow *window = HelpWindow::instance();
        QVERIFY(window && window->isVisible());
        QTextBrowser *browser = window->browser();
        // fileName drops the resource folder from the source URL.
        QCOMPARE(browser->source().fileName(), QStringLiteral("Password.html"));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("lock, not encryption")));

        HelpWindow::showTopic(QStringLiteral("Options.html#general"), nullptr);
        // A second topic reuses the open window instead of making another.
        QCOMPARE(HelpWindow::instance(), window);
        QCOMPARE(browser->source().fileName(), QStringLiteral("Options.html"));
        QCOMPARE(browser->source().fragment(), QStringLiteral("general"));
        // The title is the topic's title followed by " - " and the caption plus Help.
        QCOMPARE(window->windowTitle(), QStringLiteral("The Options dialog - Desktop Lumarind Help"));

        // Unknown pages, and names that try to leave the help folder, show the overview.
        for (const QString &topic :
             {QString(), QStringLiteral("NoSuchPage.html"), QStringLiteral("../help/Find.html")}) {
            HelpWindow::showTopic(topic, nullptr);
            QCOMPARE(browser->source().fileName(), QStringLiteral("Overview.html"));
            // The overview's title is the window's own: it is not said twice.
            QCOMPARE(window->windowTitle(), QStringLiteral("Desktop Lumarind Help"));
        }

        // Keyboard: one step back or forward per key, Alt+Home to the overview.
        QApplication::setActiveWindow(window);
        // Key clicks go to the active window, so the test waits for activation first.
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The three overview loads count as a single history step, since one step back from the
        // overview lands on Options.
        QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(browser->source().fileName(), QStringLiteral("Options.html"));
        QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(browser->source().fileName(), QStringLiteral("Password.html"));
        QTest::keyClick(browser, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(browser->source().fileName(), QStringLiteral("Options.html"));
        QTest::keyClick(browser, Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(browser->source().fileName(), QStringLiteral("Overview.html"));
        // Escape closes the window; QTRY_VERIFY polls because the instance may clear only once
        // events are processed.
        QTest::keyClick(browser, Qt::Key_Escape);
        QTRY_VERIFY(!HelpWindow::instance());
    }

    // The box names the program that shows it: the caption that program set.
    void aboutShowsNameAndVersion()
    {
        // Set here too, so the test does not depend on what earlier tests left behind.
        lumarind::setProgramCaption(QStringLiteral("Desktop Lumarind"));
        QCOMPARE(lumarind::applicationIcon().availableSizes().size(), 4);
        QString name, version;
        // showAboutDialog is modal and returns only when closed, so the checks run from a
        // zero-delay timer queued before it, and Return closes the box.
        QTimer::singleShot(0, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            for (QLabel *label : dialog->findChildren<QLabel *>())
                if (label->text() == QStringLiteral("Desktop Lumarind"))
                    name = label->text();
            // Found by object name; a missing version label would crash here rather than fail.
            version = dialog->findChild<QLabel *>(QStringLiteral("version"))->text();
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        lumarind::showAboutDialog(nullptr);
        QCOMPARE(name, QStringLiteral("Desktop Lumarind"));
        // Accepts a version such as "Version 3.12.0456": any number, then two digits, then four.
        QVERIFY2(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d\\d\\.\\d\\d\\d\\d$"))
                     .match(version)
                     .hasMatch(),
                 qPrintable(version));
    }

    // The help window and the About box name the program that shows them.
    void otherProgramsCaption()
    {
        lumarind::setProgramCaption(QStringLiteral("Lumarind"));
        HelpWindow::showTopic(QStringLiteral("Find.html"), nullptr);
        HelpWindow *window = HelpWindow::instance();
        QVERIFY(window);
        // With the short caption, page titles end in " - Lumarind Help" and carry no Desktop.
        QVERIFY(window->windowTitle().endsWith(QStringLiteral(" - Lumarind Help")));
        QVERIFY(!window->windowTitle().contains(QStringLiteral("Desktop")));
        HelpWindow::showTopic(QString(), nullptr);
        // The overview's title is just the caption plus Help.
        QCOMPARE(window->windowTitle(), QStringLiteral("Lumarind Help"));
        window->close();
        // Waits until the window is gone before opening the About box, so that box is the active
        // modal widget the timer finds.
        QTRY_VERIFY(!HelpWindow::instance());

        QStringList names;
        QTimer::singleShot(0, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            // Collects every label so the check can confirm the short caption is present and the
            // long one is absent.
            for (QLabel *label : dialog->findChildren<QLabel *>())
                names << label->text();
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        lumarind::showAboutDialog(nullptr);
        QVERIFY(names.contains(QStringLiteral("Lumarind")));
        QVERIFY(!names.contains(QStringLiteral("Desktop Lumarind")));
        // Puts back the caption that the other tests expect.
        lumarind::setProgramCaption(QStringLiteral("Desktop Lumarind"));
    }
};

QTEST_MAIN(HelpWindowTest)
#include "helpwindow-test.moc"
