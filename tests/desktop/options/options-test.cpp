/*
 * Tests the options dialog that edits an AppSettings record. Each test builds a settings record,
 * opens an OptionsDialog on it, and looks up controls by object name through control<T>().
 * Accepting the dialog writes the controls back into that same record. Cancelling must leave every
 * field as it was. describe() flattens a whole record into one string, so a single QCOMPARE covers
 * every field, including bits and fields the dialog has no control for.
 */
#include "desktop/options/optionsdialog.h"
#include "widgets/common/colourcombobox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <QTest>

using lumarind::AppSettings;
using lumarind::OptionsDialog;

namespace {

/// Settings away from every default, with bits and fields the dialog does not own set too.
AppSettings unusualSettings()
{
    AppSettings s;
    // 0x180000 is the pair of option bits whose boxes read as their inverse, so both of those
    // boxes open unchecked. 0x1 and 0x40000000 have no control and must come back untouched.
    s.flags = 0x180000 | 0x1 | 0x40000000;
    s.fontSize = 2;
    s.prgColour = 5;
    s.horzSplit = 111;
    s.vertSplit = 333;
    s.expViewSep = 4;
    s.expOtherSep = 3;
    s.xmlEncode = 3;
    s.uiElements = 5;
    s.defFile = "/home/u/notes.lrx";
    s.printOptions.allItems = 0;
    s.printOptions.includeLinks = 1;
    s.printOptions.margins = {500, 600, 700, 800};
    s.printOptions.indentChoice = 4;
    s.printOptions.reserved22 = 9;
    return s;
}

/// Everything a settings record stores.
QString describe(const AppSettings &s)
{
    // The print options are compared as their serialised bytes in hex, so a change to any of them
    // counts as a difference, reserved22 included.
    const std::vector<uint8_t> print = s.printOptions.toBytes();
    return QStringLiteral(
               "flags=%1 font=%2 prg=%3 split=%4/%5 exp=%6/%7 xml=%8 ui=%9 inst1=%10 def=%11 print=%12")
        .arg(s.flags, 0, 16)
        .arg(s.fontSize)
        .arg(s.prgColour)
        .arg(s.horzSplit)
        .arg(s.vertSplit)
        .arg(s.expViewSep)
        .arg(s.expOtherSep)
        .arg(s.xmlEncode)
        .arg(s.uiElements)
        .arg(s.inst1)
        .arg(QString::fromStdString(s.defFile))
        .arg(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(print.data()), int(print.size())).toHex()));
}

// Looks up a child widget by object name and type. A missing control stops the whole run with
// qFatal, so callers can chain on the result without checking for null.
template<typename T> T *control(const OptionsDialog &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

/// Turns every control of the dialog to another value than the one of unusualSettings().
void changeEveryControl(const OptionsDialog &dialog)
{
    // Each value differs from unusualSettings(): index 3 against font 2, 27 against colour 5, and
    // 5 against encoding 3. The two inverse boxes are checked, which clears 0x180000.
    control<QComboBox>(dialog, "fontSize")->setCurrentIndex(3);
    control<QCheckBox>(dialog, "bold")->setChecked(true);
    control<QCheckBox>(dialog, "normalFontForCompleted")->setChecked(true);
    control<lumarind::ColourComboBox>(dialog, "progressColour")->setCurrentIndex(27);
    control<QComboBox>(dialog, "xmlEncoding")->setCurrentIndex(5);
    control<QRadioButton>(dialog, "allItems")->setChecked(true);
    control<QCheckBox>(dialog, "includeLinks")->setChecked(false);
    control<QCheckBox>(dialog, "includeNotes")->setChecked(true);
    control<QComboBox>(dialog, "indent")->setCurrentIndex(1);
    control<QCheckBox>(dialog, "caseSensitiveFind")->setChecked(true);
    control<QCheckBox>(dialog, "deleteAfterExport")->setChecked(true);
    control<QCheckBox>(dialog, "oneInstance")->setChecked(true);
}

} // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheCurrentValues()
    {
        // The bold bit and inst1 are added here because unusualSettings() leaves both unset.
        AppSettings s = unusualSettings();
        s.flags |= AppSettings::FlagBold;
        s.inst1 = true;
        OptionsDialog dialog(s);
        // fontSize 2 shows "10", xmlEncode 3 shows "ISO-8859-1" and indentChoice 4 shows "4
        // Spaces". allItems 0 selects the current-view radio.
        QCOMPARE(control<QComboBox>(dialog, "fontSize")->currentText(), QStringLiteral("10"));
        QVERIFY(control<QCheckBox>(dialog, "bold")->isChecked());
        QVERIFY(!control<QCheckBox>(dialog, "normalFontForCompleted")->isChecked());
        QCOMPARE(control<lumarind::ColourComboBox>(dialog, "progressColour")->currentIndex(), 5);
        QCOMPARE(control<QComboBox>(dialog, "xmlEncoding")->currentText(), QStringLiteral("ISO-8859-1"));
        QVERIFY(control<QRadioButton>(dialog, "currentViewItems")->isChecked());
        QVERIFY(!control<QRadioButton>(dialog, "allItems")->isChecked());
        QVERIFY(control<QCheckBox>(dialog, "includeLinks")->isChecked());
        QVERIFY(!control<QCheckBox>(dialog, "includeNotes")->isChecked());
        QCOMPARE(control<QComboBox>(dialog, "indent")->currentText(), QStringLiteral("4 Spaces"));
        // Both option bits are the inverse of their boxes.
        QVERIFY(!control<QCheckBox>(dialog, "caseSensitiveFind")->isChecked());
        QVERIFY(!control<QCheckBox>(dialog, "deleteAfterExport")->isChecked());
        QVERIFY(control<QCheckBox>(dialog, "oneInstance")->isChecked());
    }

    void okStoresEveryControlAndKeepsTheRest()
    {
        AppSettings s = unusualSettings();
        // The dialog is never shown; accept() alone must copy the controls into s.
        OptionsDialog dialog(s);
        changeEveryControl(dialog);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        AppSettings expected = unusualSettings();
        expected.fontSize = 3;
        // The expected flags drop 0x180000, because both inverse boxes are now checked. They gain
        // the two bits whose boxes were turned on, and keep 0x1 and 0x40000000.
        expected.flags = 0x1 | 0x40000000 | AppSettings::FlagBold | AppSettings::FlagNormalFontForCompleted;
        expected.prgColour = 27;
        expected.xmlEncode = 5;
        expected.printOptions.allItems = 1;
        expected.printOptions.includeLinks = 0;
        expected.printOptions.includeNotes = 1;
        expected.printOptions.indentChoice = 1;
        expected.inst1 = true;
        QCOMPARE(describe(s), describe(expected));
    }

    void cancelChangesNothing()
    {
        AppSettings s = unusualSettings();
        OptionsDialog dialog(s);
        // The dialog has to be shown and exposed before the Escape key press can reach it and
        // reject it.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        changeEveryControl(dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Even with every control changed, rejecting leaves every field of s equal to a fresh
        // unusualSettings().
        QCOMPARE(describe(s), describe(unusualSettings()));
    }

    void listsOfferOnlyTheirEntriesAndOutOfRangeValuesShowWhatIsUsed()
    {
        AppSettings s;
        // Every value is past the end of its list. Font, colour, encoding and indent hold 4, 28, 6
        // and 6 entries.
        s.fontSize = 9;
        s.prgColour = 40;
        s.xmlEncode = 17;
        s.printOptions.indentChoice = 12;
        OptionsDialog dialog(s);
        auto *fontSize = control<QComboBox>(dialog, "fontSize");
        auto *colour = control<QComboBox>(dialog, "progressColour");
        auto *xml = control<QComboBox>(dialog, "xmlEncoding");
        auto *indent = control<QComboBox>(dialog, "indent");
        QCOMPARE(fontSize->count(), 4);
        QCOMPARE(colour->count(), 28);
        QCOMPARE(colour->itemText(0), QStringLiteral("(Auto)"));
        QCOMPARE(xml->count(), 6);
        QCOMPARE(indent->count(), 6);
        QCOMPARE(indent->itemText(5), QStringLiteral("5 Spaces"));
        // The lists must not be editable, so the user can only pick one of the listed entries.
        QVERIFY(!fontSize->isEditable() && !xml->isEditable() && !indent->isEditable());

        // An out-of-range value shows the fallback entry that will be stored. The font falls back
        // to index 1, shown as "9", while colour, encoding and indent fall back to index 0.
        QCOMPARE(fontSize->currentText(), QStringLiteral("9"));
        QCOMPARE(colour->currentText(), QStringLiteral("(Auto)"));
        QCOMPARE(xml->currentText(), QStringLiteral("(Default)"));
        QCOMPARE(indent->currentText(), QStringLiteral("Tab"));
        dialog.accept();
        QCOMPARE(s.fontSize, uint16_t(1));
        QCOMPARE(s.prgColour, uint16_t(0));
        QCOMPARE(s.xmlEncode, uint16_t(0));
        QCOMPARE(s.printOptions.indentChoice, uint16_t(0));
    }

    void everyControlHasItsOwnMnemonicAndAName()
    {
        AppSettings s;
        OptionsDialog dialog(s);
        QSet<QChar> mnemonics;
        // Records the letter after the first '&' in lower case and fails when the text has none or
        // the letter is already taken. A QVERIFY2 failure here returns only from the lambda, but
        // it still marks the test failed.
        auto take = [&](const QString &text, const QString &what) {
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(what + QStringLiteral(" has no mnemonic")));
            const QChar key = text.at(at + 1).toLower();
            QVERIFY2(!mnemonics.contains(key), qPrintable(what + QStringLiteral(" repeats &") + key));
            mnemonics.insert(key);
        };
        // Check boxes and radio buttons carry their own mnemonic. Combo boxes get theirs through a
        // label whose buddy they are.
        for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
            if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
                take(button->text(), button->objectName());
                QVERIFY(!button->accessibleName().isEmpty());
            }
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->buddy()) {
                take(label->text(), label->buddy()->objectName());
                QVERIFY(!label->buddy()->accessibleName().isEmpty());
            }
        // 13 is the number of distinct controls these tests name: seven check boxes, two radio
        // buttons and four lists.
        QCOMPARE(mnemonics.size(), 13);
    }

    void mnemonicsWorkFromTheKeyboard()
    {
        AppSettings s;
        OptionsDialog dialog(s);
        dialog.show();
        // Alt shortcuts reach only the active window, so the dialog is activated and the test
        // waits until it is active.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // A button's mnemonic clicks it after a short flash.
        QTest::keyClick(&dialog, Qt::Key_B, Qt::AltModifier);
        // QTRY_VERIFY polls, because the click lands only after the flash.
        QTRY_VERIFY(control<QCheckBox>(dialog, "bold")->isChecked());
        QTest::keyClick(&dialog, Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(control<QCheckBox>(dialog, "caseSensitiveFind")->isChecked());
        // Alt+E moves focus to the buddy of the encoding label instead of clicking anything. Down
        // then moves the selection one entry, which is why 1 is stored.
        QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier);
        QVERIFY(control<QComboBox>(dialog, "xmlEncoding")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Return triggers the dialog's default button and accepts it.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(s.bold());
        QVERIFY(s.caseSensitiveFind());
        QCOMPARE(s.xmlEncode, uint16_t(1));
    }
};

QTEST_MAIN(OptionsDialogTest)
#include "options-test.moc"
