// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/lifecycle/lifecycletexts.h"
#include "core/lifecycle/passwordprompt.h"
#include "desktop/lifecycledialogs.h"
#include "widgets/platform/qtext.h"
#endif

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace lumarind;

namespace {

/// What is typed into the three fields before one OK.
struct Round {
    QString password, newPassword, confirm;
};

/// The password dialog on screen, if any.
QDialog *passwordDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(window);
            dialog && dialog->isVisible() && dialog->windowTitle() == QStringLiteral("Password..."))
            return dialog;
    return nullptr;
}

/// The fields of the dialog in form order, "-" for a disabled one.
QStringList fieldsOf(const QDialog &dialog)
{
    QStringList fields;
    for (const QLineEdit *edit : dialog.findChildren<QLineEdit *>())
        fields.append(edit->isEnabled() ? edit->text() : QStringLiteral("-"));
    return fields;
}

/// Plays the rounds on the dialogs as a user would: fills the enabled fields and presses
/// OK, answers each message box, and cancels when the rounds are used up. Each message is
/// recorded with the fields of the password dialog still open beneath it ("closed" when
/// none is).
class Player : public QObject {
public:
    explicit Player(QList<Round> rounds) : m_rounds(std::move(rounds))
    {
        connect(&m_timer, &QTimer::timeout, this, &Player::step);
        m_timer.start(10);
    }
    QStringList messages;
    QList<QStringList> beneath;
    int played = 0;

private:
    void step()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_acted)
            return;
        m_acted = modal;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            messages.append(box->text());
            const QDialog *dialog = passwordDialog();
            beneath.append(dialog ? fieldsOf(*dialog) : QStringList{QStringLiteral("closed")});
            QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
            return;
        }
        auto *dialog = qobject_cast<QDialog *>(modal);
        QVERIFY(dialog);
        if (played == m_rounds.size()) {
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        const Round &round = m_rounds.at(played++);
        const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
        QCOMPARE(edits.size(), 3);
        const QString texts[] = {round.password, round.newPassword, round.confirm};
        for (int i = 0; i < 3; ++i)
            if (edits.at(i)->isEnabled()) {
                edits.at(i)->selectAll();
                QTest::keyClicks(edits.at(i), texts[i]);
            }
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QMetaObject::invokeMethod(ok, &QPushButton::click, Qt::QueuedConnection);
    }
    QList<Round> m_rounds;
    QTimer m_timer;
    /// The window acted on last: each window is acted on once each time it comes up.
    QWidget *m_acted = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(Round)

class PasswordDialogTest : public QObject {
    Q_OBJECT

private slots:
    // A refused OK shows its message over the dialog, which stays open with what was typed
    // (disabled fields stay disabled); the next OK that passes closes it.
    void refusedEntriesKeepTheDialogOpenWithWhatWasTyped_data()
    {
        QTest::addColumn<bool>("verify");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QList<Round>>("rounds");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<QStringList>>("beneath");
        QTest::addColumn<QString>("result");
        const QString wrong = qText(LifecycleTexts::desktop().passwordWrong);
        const QString mismatch = qText(LifecycleTexts::desktop().passwordMismatch);
        QTest::newRow("verify: two wrong, then right")
            << true << "Secret" << QList<Round>{{"secret", {}, {}}, {"Secre", {}, {}}, {"Secret", {}, {}}}
            << QStringList{wrong, wrong} << QList<QStringList>{{"secret", "-", "-"}, {"Secre", "-", "-"}}
            << "Secret";
        QTest::newRow("set: mismatch, then match")
            << false << "" << QList<Round>{{{}, "abc", "abd"}, {{}, "abc", "abc"}} << QStringList{mismatch}
            << QList<QStringList>{{"-", "abc", "abd"}} << "abc";
        QTest::newRow("change: wrong old, then mismatch, then right")
            << false << "old" << QList<Round>{{"olD", "n", "n"}, {"old", "n", "m"}, {"old", "n", "n"}}
            << QStringList{wrong, mismatch} << QList<QStringList>{{"olD", "n", "n"}, {"old", "n", "m"}}
            << "n";
        QTest::newRow("verify: wrong, then cancel")
            << true << "Secret" << QList<Round>{{"x", {}, {}}} << QStringList{wrong}
            << QList<QStringList>{{"x", "-", "-"}} << QString();
    }
    void refusedEntriesKeepTheDialogOpenWithWhatWasTyped()
    {
        QFETCH(bool, verify);
        QFETCH(QString, current);
        QFETCH(QList<Round>, rounds);
        QFETCH(QStringList, messages);
        QFETCH(QList<QStringList>, beneath);
        QFETCH(QString, result);
        Player player(rounds);
        DesktopLifecycleUi ui(nullptr);
        const LifecycleTexts texts = LifecycleTexts::desktop();
        PasswordPrompt prompt(ui, texts);
        QString got;
        if (verify)
            got = prompt.verify(toText(current)) ? current : QString();
        else if (std::optional<Text> password = prompt.change(toText(current)))
            got = qText(*password);
        QCOMPARE(player.messages, messages);
        QCOMPARE(player.beneath, beneath);
        QCOMPARE(got, result);
        QVERIFY(!passwordDialog());
    }
};

QTEST_MAIN(PasswordDialogTest)
#include "passworddialog-test.moc"
