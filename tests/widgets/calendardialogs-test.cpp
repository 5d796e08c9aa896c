/*
 * Drives CalendarConnection::create through CalendarDialogs with scripted message-box answers. The
 * tests check the question box's caption, icon, buttons and text, how many entries get written,
 * and which file URLs reach the desktop's handler. init rebuilds a document whose Parent has three
 * children and registers openFile as the handler for file URLs, so m_opened records each entry the
 * connection asks the desktop to show. cleanup removes that handler again. answerNextBox records
 * what the next box showed into a SeenBox and answers it with the given button.
 */
#include "tests/support/modalanswers.h"
#include "tests/support/testsupport.h"
#include "widgets/calendar/calendardialogs.h"
#include "widgets/common/programcaption.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

using namespace lumarind;

namespace {

using test::answerNextBox;
using test::SeenBox;

} // namespace

class CalendarDialogsTest : public QObject {
    Q_OBJECT

public slots:
    // QDesktopServices calls this by the name given in init, so it must stay a slot taking a QUrl.
    void openFile(const QUrl &url) { m_opened.append(url); }

private:
    QList<QUrl> m_opened;
    // Reset in each init; m_items[0] is Parent and m_items[1..3] are One, Two and Three.
    NoteDocument m_document;
    std::vector<NoteItem *> m_items;

private slots:
    void init()
    {
        // The handheld's caption, as that program sets it.
        setProgramCaption(QStringLiteral("Lumarind"));
        m_opened.clear();
        m_document.newDocument("", NoteKind::Plain);
        m_items = test::buildOutline(m_document, "Parent\n  One\n  Two\n  Three");
        // New entries reach the desktop's handler as file URLs; the test takes them.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFile");
    }
    // Removes the handler after each test so it does not keep pointing at this object.
    void cleanup() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    // Answering Yes writes one entry per direct child, three here, and the connection was built
    // with showing turned on, so each one reaches openFile.
    void yesMakesOneEntryPerChildAndShowsEach()
    {
        test::TempDir dir;
        CalendarConnection connection(CalendarFolder(dir.path()), true);
        CalendarDialogs dialogs(nullptr);
        SeenBox question;
        answerNextBox(question, QMessageBox::Yes);
        const CalendarOutcome outcome =
            connection.create(*m_items[0], m_document.noteKind(), CalendarEntryKind::Task, dialogs);
        QCOMPARE(question.caption, QStringLiteral("Lumarind"));
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.defaultButton, QMessageBox::No);
        QVERIFY(question.text.startsWith(
            QStringLiteral("Do you want to create a task item for each direct child?")));
        QCOMPARE(outcome.written.size(), size_t(3));
        // Turning each written path into a file URL and comparing whole lists checks both the
        // count and the order in which the entries were shown.
        QList<QUrl> expected;
        for (const std::string &path : outcome.written)
            expected.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        QCOMPARE(m_opened, expected);
    }

    // Answering with no button at all is treated as No: a single entry is written instead of one
    // per child.
    void theDefaultAnswerIsNo()
    {
        test::TempDir dir;
        CalendarConnection connection(CalendarFolder(dir.path()), false);
        CalendarDialogs dialogs(nullptr);
        SeenBox question;
        answerNextBox(question, QMessageBox::NoButton);
        const CalendarOutcome outcome =
            connection.create(*m_items[0], m_document.noteKind(), CalendarEntryKind::Appointment, dialogs);
        QVERIFY(question.text.startsWith(QStringLiteral("Do you want to create an appointment item")));
        QCOMPARE(outcome.written.size(), size_t(1));
        QVERIFY(m_opened.isEmpty()); // showing new entries is turned off
    }

    // The calendar folder's path runs through a regular file, so the folder cannot be made and
    // writing fails.
    void failuresAreShownWithTheStopIcon()
    {
        test::TempDir dir;
        test::writeFileBytes(dir.file("file"), "x");
        CalendarConnection connection(CalendarFolder(dir.file("file/calendar")), true);
        CalendarDialogs dialogs(nullptr);
        SeenBox failure;
        answerNextBox(failure, QMessageBox::Ok);
        const CalendarOutcome outcome =
            connection.create(*m_items[1], m_document.noteKind(), CalendarEntryKind::Task, dialogs);
        QCOMPARE(outcome.failures.size(), size_t(1));
        QCOMPARE(failure.caption, QStringLiteral("Lumarind"));
        QCOMPARE(failure.icon, QMessageBox::Critical);
        // The failure text lists the item names after a newline; One is m_items[1].
        QCOMPARE(failure.text, QStringLiteral("No task could be created for these items:\nOne"));
        QVERIFY(m_opened.isEmpty());
    }
};

// Creates the application and runs each private slot, with init before it and cleanup after it.
QTEST_MAIN(CalendarDialogsTest)
#include "calendardialogs-test.moc"
