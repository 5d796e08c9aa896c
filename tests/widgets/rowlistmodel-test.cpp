// moc stays out of the core headers (it cannot parse all of C++20).
#ifndef Q_MOC_RUN
#include "core/model/noteitem.h"
#include "core/tree/rowlist.h"
#include "tests/support/randomtreeedits.h"
#endif
#include "widgets/rowlistmodel.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QDate>
#include <QSignalSpy>
#include <QTest>

using namespace lumarind;

// Tests RowListModel against the RowList it wraps: the change signals it sends and the roles each
// row offers.
class RowListModelTest : public QObject {
    Q_OBJECT
private slots:
    // A long random run of editing commands: Qt's model checker watches every signal, and a
    // copy of the rows kept from the signals alone always equals the editor's rows.
    void signalsFollowRandomEdits()
    {
        // A fixed seed replays the same outline and edits on every run, so a reported step number
        // can be reproduced.
        std::mt19937 random(4711);
        NoteDocument document;
        test::fillRandomOutline(document, 120, random);
        const Locale locale("en_US");
        TreeEditor editor(document, locale);
        RowListModel model(editor.rows());
        // The tester checks each signal and index the model produces and reports breaches as
        // QtTest failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The mirror starts as a copy of the rows and afterwards changes only through the model's
        // signals.
        std::vector<TreeNode *> mirror = editor.rows().rows();
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int last) {
                    // Rows are inserted in ascending order and read from the model by index, so
                    // each lands at the position the model already gives it.
                    for (int row = first; row <= last; ++row)
                        mirror.insert(mirror.begin() + row, model.nodeAt(model.index(row)));
                });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex &, int first, int last) {
                    // The removed range is inclusive, hence last + 1.
                    mirror.erase(mirror.begin() + first, mirror.begin() + last + 1);
                });
        // A reset carries no detail, so the mirror is copied again from the editor.
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { mirror = editor.rows().rows(); });

        for (int step = 0; step < 3000; ++step) {
            const char *command = test::applyRandomEdit(editor, random);
            // A tester failure does not end the loop by itself, so each step checks for one and
            // names the command that caused it.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("step %1: %2").arg(step).arg(QLatin1String(command))));
            // After every edit the mirror must equal the editor's rows node for node.
            QVERIFY2(mirror == editor.rows().rows(),
                     qPrintable(QStringLiteral("step %1: %2").arg(step).arg(QLatin1String(command))));
        }
    }

    void rolesShowTheRow()
    {
        NoteDocument document;
        document.root().setName(u"Notes");
        // Report gets a child, a progress bar at 40%, a colour, italics and a due date. Milk, at
        // 100%, is complete and otherwise plain.
        auto *task =
            static_cast<NoteItem *>(document.root().insertChild(std::make_unique<NoteItem>(u"Report")));
        task->insertChild(std::make_unique<NoteItem>(u"Draft"));
        ItemAttributes &a = task->attributes();
        a.statusType = StatusProgressBar;
        a.percentComplete = 40;
        a.colour = 2;
        a.italic = true;
        a.dueDate = CalendarTime::fromDate(2026, 3, 9);
        auto *done =
            static_cast<NoteItem *>(document.root().insertChild(std::make_unique<NoteItem>(u"Milk")));
        done->attributes().percentComplete = 100;
        RowList rows;
        // Row 0 is the root shown as the title row at depth 0. Draft stays hidden until Report is
        // expanded, so there are three rows.
        rows.rebuild(document.root(), RowList::Layout::Default);
        RowListModel model(rows);

        const QModelIndex title = model.index(0), report = model.index(1), milk = model.index(2);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(report.data(Qt::DisplayRole).toString(), QStringLiteral("Report"));
        QCOMPARE(report.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Report, 40% complete"));
        // A complete item reads as ticked, while a progress item reads with its percentage.
        QCOMPARE(milk.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Milk, ticked"));
        QCOMPARE(title.data(RowListModel::DepthRole).toInt(), 0);
        QCOMPARE(report.data(RowListModel::DepthRole).toInt(), 1);
        QVERIFY(report.data(RowListModel::ColourRole).value<QColor>().isValid());
        QVERIFY(!milk.data(RowListModel::ColourRole).value<QColor>().isValid());
        QVERIFY(report.data(RowListModel::ItalicRole).toBool());
        QCOMPARE(report.data(RowListModel::DueDateRole).toDate(), QDate(2026, 3, 9));
        QVERIFY(!milk.data(RowListModel::DueDateRole).toDate().isValid());
        QVERIFY(report.data(RowListModel::HasChildrenRole).toBool());
        // The title row reports no children in this role, even though the root has two.
        QVERIFY(!title.data(RowListModel::HasChildrenRole).toBool());

        QVERIFY(milk.data(RowListModel::StruckOutRole).toBool());
        QVERIFY(!report.data(RowListModel::StruckOutRole).toBool());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Turning strike-out off sends a single dataChanged, and the role for Milk clears at once.
        model.setStrikeOutCompleted(false);
        QVERIFY(!milk.data(RowListModel::StruckOutRole).toBool());
        QCOMPARE(changed.size(), 1);

        // Opening a row changes what the row shows; selecting changes two rows.
        changed.clear();
        // Expanding Report changes the data of its own row alone: one dataChanged, for row 1.
        QVERIFY(rows.expand(*task));
        QVERIFY(model.index(1).data(RowListModel::ExpandedRole).toBool());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), model.index(1));
        changed.clear();
        rows.select(task);
        rows.select(done);
        // The two selections send three dataChanged signals in all, and afterwards only Milk reads
        // as selected.
        QCOMPARE(changed.size(), 3);
        QVERIFY(model.indexOf(done).data(RowListModel::SelectedRole).toBool());
        QVERIFY(!model.indexOf(task).data(RowListModel::SelectedRole).toBool());
    }
};

QTEST_GUILESS_MAIN(RowListModelTest)
#include "rowlistmodel-test.moc"
