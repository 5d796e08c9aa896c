// moc reads only the test class; the C++20 library headers are beyond its parser.
#ifndef Q_MOC_RUN
#include "widgets/common/colourcombobox.h"
#include "widgets/common/iconbundle.h"
#include "widgets/common/programcaption.h"
#include "widgets/dialogs/applyattributesdialog.h"
#include "widgets/dialogs/colourpopup.h"
#include "widgets/dialogs/iconcombobox.h"
#include "widgets/dialogs/iconpicker.h"
#include "widgets/dialogs/itemdialog.h"
#include "widgets/dialogs/optionaldateedit.h"
#endif

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace lumarind;

namespace {

/// Runs action on the next modal window that opens (a message box over a dialog).
void onNextModal(std::function<void(QWidget *)> action)
{
    // A zero-delay single shot fires once the event loop runs, which happens inside the modal loop
    // that the caller opens right after this call.
    QTimer::singleShot(0, qApp, [action = std::move(action)] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        action(modal);
    });
}

ItemDialogSetup newItemSetup(InsertLevel level = InsertLevel::Same)
{
    ItemDialogSetup setup;
    setup.level = level;
    // The mixed case lets the sort check see "garden" placed first, ahead of "Home" and "work".
    setup.categories = {u"work", u"Home", u"garden"};
    return setup;
}

/// The first count widgets that Tab reaches from the focused one, in order.
QList<QWidget *> tabWalk(QWidget &window, int count)
{
    window.show();
    window.activateWindow();
    // An empty result makes the caller's comparison fail instead of walking focus in an inactive
    // window.
    if (!QTest::qWaitForWindowActive(&window))
        return {};
    QList<QWidget *> reached;
    // A date edit takes Tab from one of its fields to the next before it lets go.
    for (int presses = 0; reached.size() < count && presses < 4 * count; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Repeated focus on the same widget, such as the fields of a date edit, is recorded only
        // once.
        if (reached.isEmpty() || reached.back() != QApplication::focusWidget())
            reached << QApplication::focusWidget();
    }
    return reached;
}

void typeInto(QWidget *widget, const QString &text)
{
    widget->setFocus();
    QTest::keyClicks(widget, text);
}

} // namespace

class ItemDialogsTest : public QObject {
    Q_OBJECT
private:
    // The item icons, from beside the test as the program has them beside itself.
    IconBundle m_icons = IconBundle::load(QCoreApplication::applicationDirPath(), nullptr);

private slots:
    void initTestCase()
    {
        // The caption becomes the title of the dialogs' message boxes, which emptyNameIsRefused
        // compares.
        setProgramCaption(QStringLiteral("Desktop Lumarind"));
        // Later tests index picker icons up to 8, so more than 10 must be present.
        QVERIFY(m_icons.library().pickerIcons().size() > 10);
    }

    // OK with an empty name says why and stays open; with a name it closes.
    void emptyNameIsRefused()
    {
        ItemDialog dialog(newItemSetup(), m_icons);
        dialog.show();
        QString shown;
        // The box's title and text are captured and the box is then accepted, so the dialog's
        // accept() can return.
        onNextModal([&shown](QWidget *box) {
            shown = static_cast<QMessageBox *>(box)->windowTitle() + QLatin1Char('|') +
                    static_cast<QMessageBox *>(box)->text();
            static_cast<QMessageBox *>(box)->accept();
        });
        dialog.accept();
        QCOMPARE(shown, QStringLiteral("Desktop Lumarind|Please enter a name for the item."));
        QVERIFY(dialog.isVisible());
        // A refused OK leaves the result at Rejected.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        typeInto(dialog.nameBox(), QStringLiteral("Shopping"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.values().name, Text(u"Shopping"));
    }

    // Typing stops at each box's limit; a longer name that the item already has stays whole.
    void textLimits_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        QTest::newRow("name") << "name" << 95;
        QTest::newRow("category") << "category" << 63;
        QTest::newRow("duration") << "duration" << 7;
    }
    void textLimits()
    {
        QFETCH(QString, box);
        QFETCH(int, limit);
        ItemDialog dialog(newItemSetup(), m_icons);
        QWidget *target = box == "name"       ? static_cast<QWidget *>(dialog.nameBox())
                          : box == "category" ? static_cast<QWidget *>(dialog.categoryBox())
                                              : static_cast<QWidget *>(dialog.durationBox());
        // Typing five characters past the limit shows that the box, not the value code, cuts the
        // text.
        typeInto(target, QString(limit + 5, QLatin1Char('x')));
        ItemDialogValues values = dialog.values();
        const Text &typed = box == "name"       ? values.name
                            : box == "category" ? values.attributes.category
                                                : values.attributes.durationText;
        QCOMPARE(int(typed.size()), limit);

        ItemDialogSetup modify = newItemSetup();
        modify.isNew = false;
        // A 120-character name is longer than the name limit of 95 but must come back whole when
        // an existing item is modified.
        modify.name = Text(120, u'n');
        ItemDialog existing(modify, m_icons);
        QCOMPARE(existing.values().name, modify.name);
    }

    // The level box: the given level, enabled below Top; empty and disabled when modifying.
    void levelBox()
    {
        ItemDialog child(newItemSetup(InsertLevel::Child), m_icons);
        QVERIFY(child.levelBox()->isEnabled());
        QCOMPARE(child.levelBox()->currentText(), QStringLiteral("Child"));
        // Index 2 of the level box maps to Top.
        child.levelBox()->setCurrentIndex(2);
        QCOMPARE(child.level(), InsertLevel::Top);

        ItemDialog top(newItemSetup(InsertLevel::Top), m_icons);
        // At Top, the level box is disabled but still reports Top.
        QVERIFY(!top.levelBox()->isEnabled());
        QCOMPARE(top.level(), InsertLevel::Top);

        ItemDialogSetup setup = newItemSetup();
        setup.isNew = false;
        setup.name = u"Existing";
        ItemDialog modify(setup, m_icons);
        QVERIFY(!modify.levelBox()->isEnabled());
        // Index -1 means no level is selected at all.
        QCOMPARE(modify.levelBox()->currentIndex(), -1);
        QCOMPARE(modify.nameBox()->currentText(), QStringLiteral("Existing"));
    }

    // "% Complete" needs a manual value and a type other than Check Box; "Completed" needs a
    // manual value and sets the percent.
    void statusRules_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("percentEnabled");
        QTest::addColumn<bool>("completedEnabled");
        // Each row gives the status type and whether it updates automatically, then whether "%
        // Complete" and "Completed" are enabled.
        QTest::newRow("check box") << int(StatusCheckBox) << false << false << true;
        QTest::newRow("progress bar") << int(StatusProgressBar) << false << true << true;
        QTest::newRow("none") << int(StatusNone) << false << true << true;
        QTest::newRow("automatic progress bar") << int(StatusProgressBar) << true << false << false;
        QTest::newRow("automatic check box") << int(StatusCheckBox) << true << false << false;
    }
    void statusRules()
    {
        QFETCH(int, type);
        QFETCH(bool, automatic);
        QFETCH(bool, percentEnabled);
        QFETCH(bool, completedEnabled);
        // The rules hold when the dialog opens and after each change of the controls.
        ItemDialogSetup setup = newItemSetup();
        setup.attributes.statusType = uint16_t(type);
        setup.attributes.autoUpdate = automatic;
        ItemDialog opened(setup, m_icons);
        QCOMPARE(opened.percentBox()->isEnabled(), percentEnabled);
        QCOMPARE(opened.completedBox()->isEnabled(), completedEnabled);

        ItemDialog changed(newItemSetup(), m_icons);
        // Choosing a different type first makes setting the wanted type emit a change even when it
        // is already current. The two check-box toggles do the same for auto update.
        changed.typeBox()->setCurrentIndex(type == StatusNone ? StatusProgressBar : StatusNone);
        changed.typeBox()->setCurrentIndex(type);
        changed.autoUpdateBox()->setChecked(!automatic);
        changed.autoUpdateBox()->setChecked(automatic);
        QCOMPARE(changed.percentBox()->isEnabled(), percentEnabled);
        QCOMPARE(changed.completedBox()->isEnabled(), completedEnabled);
    }

    void completedSetsThePercent()
    {
        ItemDialogSetup setup = newItemSetup();
        setup.attributes.percentComplete = 40;
        setup.attributes.statusType = StatusProgressBar;
        ItemDialog dialog(setup, m_icons);
        QVERIFY(!dialog.completedBox()->isChecked());
        dialog.show();
        // The click near the left edge at mid-height reaches the check box's indicator.
        QTest::mouseClick(dialog.completedBox(), Qt::LeftButton, {},
                          QPoint(4, dialog.completedBox()->height() / 2));
        // Ticking Completed sets 100 %, and unticking it sets 0 %; the starting value of 40 is not
        // restored.
        QCOMPARE(dialog.percentBox()->value(), 100);
        QTest::mouseClick(dialog.completedBox(), Qt::LeftButton, {},
                          QPoint(4, dialog.completedBox()->height() / 2));
        QCOMPARE(dialog.percentBox()->value(), 0);
        dialog.percentBox()->setValue(100);
        // Setting the percent to 100 ticks Completed in return.
        QVERIFY(dialog.completedBox()->isChecked());
    }

    // Every control lands in its field; the dialog starts from the item's values.
    void valuesComeFromTheControls()
    {
        ItemDialogSetup setup = newItemSetup();
        setup.isNew = false;
        setup.name = u"Plan";
        setup.icon = m_icons.library().pickerIcons()[3];
        setup.attributes.priority = 4;
        setup.attributes.category = u"Home";
        setup.attributes.colour = 6;
        setup.attributes.dueDate = CalendarTime::fromDate(2026, 3, 14);
        // The hour of 9 must survive a pass through the dialog unchanged.
        setup.attributes.dueDate.hour = 9;
        ItemDialog dialog(setup, m_icons);
        QCOMPARE(dialog.priorityBox()->currentText(), QStringLiteral("4"));
        QCOMPARE(dialog.iconBox()->iconNumber(), setup.icon);
        QVERIFY(dialog.dueDateBox()->hasDate());
        QCOMPARE(dialog.values().attributes, setup.attributes); // OK without changes keeps everything
        QCOMPARE(dialog.categoryBox()->itemText(0), QStringLiteral("garden")); // sorted, case aside

        // Index 19 gives priority 20, as checked below, so list entries run one below the
        // priority; priority 4 likewise shows as "4".
        dialog.priorityBox()->setCurrentIndex(19);
        dialog.categoryBox()->setEditText(QStringLiteral("Errands"));
        dialog.iconBox()->setIconNumber(m_icons.library().pickerIcons()[5]);
        dialog.colourBox()->setColourIndex(27);
        dialog.showIconBox()->setChecked(false);
        dialog.italicBox()->setChecked(true);
        dialog.typeBox()->setCurrentIndex(StatusProgressBar);
        dialog.autoUpdateBox()->setChecked(true);
        dialog.percentBox()->setValue(75);
        dialog.dueDateBox()->setHasDate(false);
        dialog.durationBox()->setText(QStringLiteral("3"));
        // The Weeks value is used directly as the unit box's index.
        dialog.unitBox()->setCurrentIndex(Weeks);
        const ItemDialogValues values = dialog.values();
        const ItemAttributes &a = values.attributes;
        QCOMPARE(values.icon, m_icons.library().pickerIcons()[5]);
        QCOMPARE(a.priority, uint16_t(20));
        QCOMPARE(a.category, Text(u"Errands"));
        QCOMPARE(a.colour, uint16_t(27));
        QVERIFY(!a.showIcon && a.italic && a.autoUpdate);
        QCOMPARE(a.statusType, uint16_t(StatusProgressBar));
        QCOMPARE(a.percentComplete, uint16_t(75));
        QVERIFY(!a.dueDate.isSet());
        QCOMPARE(a.durationText, Text(u"3"));
        QCOMPARE(a.durationUnit, uint16_t(Weeks));
        // The dialog has no control for the created time, so it passes through from the setup
        // unchanged.
        QCOMPARE(a.created, setup.attributes.created);
    }

    // A picked date keeps the time of day the item had; a new date starts at midnight.
    void dueDateKeepsItsTimeOfDay()
    {
        OptionalDateEdit edit;
        CalendarTime due = CalendarTime::fromDate(2026, 1, 2);
        due.hour = 17;
        due.minute = 30;
        edit.setDate(due);
        // Only the date changes; the 17:30 from the earlier due date is kept.
        edit.dateEdit()->setDate(QDate(2026, 2, 3));
        const CalendarTime picked = edit.date();
        QCOMPARE(picked.day, uint16_t(3));
        QCOMPARE(picked.month, uint16_t(2));
        QCOMPARE(picked.hour, uint16_t(17));
        // The day of the week follows the new date.
        QCOMPARE(picked.dayOfWeek, uint16_t(2)); // a Tuesday

        // An unset CalendarTime clears the box and disables the date field.
        edit.setDate({});
        QVERIFY(!edit.dateEdit()->isEnabled());
        QVERIFY(!edit.date().isSet());
        // Ticking the box gives a set date starting at hour 0.
        edit.checkBox()->click();
        QVERIFY(edit.date().isSet());
        QCOMPARE(edit.date().hour, uint16_t(0));
    }

    // Every control takes the keys, in the order the dialogs read.
    void tabReachesEveryControl()
    {
        ItemDialogSetup setup = newItemSetup();
        // A progress-bar type and a set due date keep the percent and date fields enabled, so Tab
        // can reach them.
        setup.attributes.statusType = StatusProgressBar;
        setup.attributes.dueDate = CalendarTime::fromDate(2026, 5, 1);
        ItemDialog item(setup, m_icons);
        // The list starts after the control that has focus at first, since tabWalk records only
        // where each Tab lands.
        const QList<QWidget *> expected{item.levelBox(),
                                        item.priorityBox(),
                                        item.categoryBox(),
                                        item.iconBox(),
                                        item.colourBox(),
                                        item.showIconBox(),
                                        item.italicBox(),
                                        item.typeBox(),
                                        item.autoUpdateBox(),
                                        item.completedBox(),
                                        item.percentBox(),
                                        item.dueDateBox()->checkBox(),
                                        item.dueDateBox()->dateEdit(),
                                        item.durationBox(),
                                        item.unitBox()};
        QList<QWidget *> reached = tabWalk(item, int(expected.size()));
        // Each reached widget that has a focus proxy is replaced by that proxy, so it matches the
        // controls the dialog exposes.
        for (QWidget *&widget : reached)
            widget = widget->focusProxy() ? widget->focusProxy() : widget;
        QCOMPARE(reached, expected);

        ApplyAttributesDialog apply(AttributeMask{}, {}, m_icons);
        // The walk starts from the Priority Set box, so it is not among the widgets reached.
        apply.setBox(AttributeMask::Priority)->setFocus();
        // Eleven stops cover the nine listed controls and then the two percent buttons.
        const QList<QWidget *> walked = tabWalk(apply, 11);
        const QList<QWidget *> applyExpected{apply.priorityBox(), apply.setBox(AttributeMask::Category),
                                             apply.categoryBox(), apply.setBox(AttributeMask::Icon),
                                             apply.iconBox(),     apply.setBox(AttributeMask::Colour),
                                             apply.colourBox(),   apply.setBox(AttributeMask::Progress),
                                             apply.percentBox()};
        QCOMPARE(walked.mid(0, 9), applyExpected);
        QCOMPARE(qobject_cast<QPushButton *>(walked.at(9))->text(), QStringLiteral("0%"));
        QCOMPARE(qobject_cast<QPushButton *>(walked.at(10))->text(), QStringLiteral("100%"));
    }

    // The picker preselects the item's icon and returns the one clicked; an icon it does not
    // offer is kept.
    void iconPickerReturnsTheChosenIcon()
    {
        const std::vector<uint16_t> &offered = m_icons.library().pickerIcons();
        // The picker opens with the third offered icon already chosen.
        IconPickerDialog dialog(m_icons, offered[2]);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.chosenIcon(), offered[2]);
        QListWidget *list = dialog.list();
        QCOMPARE(list->count(), int(offered.size()));
        // Each row of the list is 20 pixels high.
        QCOMPARE(list->visualItemRect(list->item(0)).height(), 20);
        const QRect target = list->visualItemRect(list->item(7));
        // Clicking the eighth row chooses offered[7], Down moves to offered[8], and Return accepts
        // the dialog.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, target.center());
        QCOMPARE(dialog.chosenIcon(), offered[7]);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(dialog.chosenIcon(), offered[8]);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        IconPickerDialog unknown(m_icons, 9999);
        // A number that the picker does not offer is still returned unchanged.
        QCOMPARE(unknown.chosenIcon(), uint16_t(9999));
    }

    // Each value control ticks its own "Set" box; only ticked attributes are in the mask.
    void applyAttributesTicksWhatChanges()
    {
        AttributeMask start;
        start.priority = 7;
        start.colour = 3;
        start.percent = 40;
        ApplyAttributesDialog dialog(start, {u"Home"}, m_icons);
        dialog.show();
        // The starting values do not tick any Set box, so the mask starts with no fields.
        QCOMPARE(dialog.mask().fields, 0u);
        QCOMPARE(dialog.priorityBox()->currentText(), QStringLiteral("7"));
        QCOMPARE(dialog.percentBox()->value(), 40);

        // Choosing in a drop list, from the keyboard.
        dialog.italicBox()->setFocus();
        // Down in the italic drop list changes its choice, which ticks Italic and sets the italic
        // value.
        QTest::keyClick(dialog.italicBox(), Qt::Key_Down);
        QCOMPARE(dialog.mask().fields, uint32_t(AttributeMask::Italic));
        QVERIFY(dialog.mask().italic);

        dialog.categoryBox()->setFocus();
        // Typing a category ticks Category, and clicking the "100%" button ticks Progress with a
        // percent of 100.
        QTest::keyClicks(dialog.categoryBox(), QStringLiteral("Work"));
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("100%"))
                button->click();
        const AttributeMask mask = dialog.mask();
        QCOMPARE(mask.fields,
                 uint32_t(AttributeMask::Italic | AttributeMask::Category | AttributeMask::Progress));
        QCOMPARE(mask.category, Text(u"Work"));
        QCOMPARE(mask.percent, uint16_t(100));
        QCOMPARE(mask.colour, uint16_t(3)); // unticked values stay as they started

        // Unticking a Set box removes its field from the mask.
        dialog.setBox(AttributeMask::Italic)->setChecked(false);
        QVERIFY(!dialog.mask().has(AttributeMask::Italic));
    }

    // The popup offers the 28 colours in two columns of 14 with the current one marked; a
    // click or the keyboard chooses.
    void colourPopupChooses()
    {
        // The popup opens with colour 5 as the current choice.
        ColourPopup popup(5);
        QSignalSpy chosen(&popup, &ColourPopup::colourChosen);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QVERIFY(popup.entry(5)->isChecked());
        QVERIFY(!popup.entry(0)->isChecked());
        QCOMPARE(popup.entry(0)->accessibleName(), QStringLiteral("(Auto)"));
        // Entries 14 to 27 share one x position to the right of the first column, and entry 14 is
        // level with entry 0.
        QCOMPARE(popup.entry(14)->x(), popup.entry(27)->x());
        QVERIFY(popup.entry(14)->x() > popup.entry(13)->x());
        QCOMPARE(popup.entry(14)->y(), popup.entry(0)->y());
        QCOMPARE(QApplication::focusWidget(), popup.entry(5));
        // Starting at 5, Right moves to the other column at 5 + 14 = 19, Down moves to 20, and
        // Return chooses 20 and closes the popup.
        QTest::keyClick(popup.entry(5), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).value<uint16_t>(), uint16_t(20));
        QVERIFY(!popup.isVisible());

        // Through choose(): a click on an entry.
        QTimer::singleShot(0, qApp, [] {
            auto *open = qobject_cast<ColourPopup *>(QApplication::activePopupWidget());
            QVERIFY(open);
            QTest::mouseClick(open->entry(0), Qt::LeftButton);
        });
        // Clicking entry 0 makes choose return 0.
        QCOMPARE(ColourPopup::choose(QPoint(10, 10), 3, nullptr), std::optional<uint16_t>(0));
        // Closing the popup without choosing makes choose return no value.
        QTimer::singleShot(0, qApp, [] { QApplication::activePopupWidget()->close(); });
        QCOMPARE(ColourPopup::choose(QPoint(10, 10), 3, nullptr), std::nullopt);
    }
};

QTEST_MAIN(ItemDialogsTest)
#include "itemdialogs-test.moc"
