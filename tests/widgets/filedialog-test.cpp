#include "widgets/filedialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace lumarind;

namespace {

/// Runs the dialog, doing act on it once it shows.
std::optional<ChosenFile> runWith(const FileDialogSetup &setup, FileDialogMode mode,
                                  const std::function<void(QFileDialog &)> &act)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(*dialog);
        acted = true;
    });
    std::optional<ChosenFile> chosen = runFileDialog(nullptr, setup, mode);
    [&] { QVERIFY(acted); }();
    return chosen;
}

/// Types a name into the dialog's own name box and presses Enter there.
void typeName(QFileDialog &dialog, const QString &name)
{
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class FileDialogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FileDialogSetup setup() const
    {
        return {QStringLiteral("Export"),
                {QStringLiteral("Text Files (*.txt)"), QStringLiteral("Notes (*.lrx)")},
                QStringLiteral("txt"),
                m_dir.path()};
    }

private slots:
    // A name typed without an extension gets the default one in the folder the dialog opened
    // in, and the filter chosen is reported by its index.
    void saveAddsTheDefaultExtensionAndReportsTheFilter()
    {
        const auto plain =
            runWith(setup(), FileDialogMode::Save, [](QFileDialog &d) { typeName(d, "report"); });
        QVERIFY(plain);
        QCOMPARE(QString::fromStdString(plain->path), m_dir.filePath(QStringLiteral("report.txt")));
        QCOMPARE(plain->filter, 0);

        const auto second = runWith(setup(), FileDialogMode::Save, [](QFileDialog &d) {
            d.selectNameFilter(QStringLiteral("Notes (*.lrx)"));
            typeName(d, "outline.lrx");
        });
        QVERIFY(second);
        QCOMPARE(QString::fromStdString(second->path), m_dir.filePath(QStringLiteral("outline.lrx")));
        QCOMPARE(second->filter, 1);
    }

    // Open takes only a file that exists; Cancel gives nothing.
    void openTakesExistingFilesAndCancelGivesNothing()
    {
        QFile existing(m_dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        const auto opened =
            runWith(setup(), FileDialogMode::Open, [](QFileDialog &d) { typeName(d, "notes.txt"); });
        QVERIFY(opened);
        QCOMPARE(QString::fromStdString(opened->path), existing.fileName());

        const auto missing = runWith(setup(), FileDialogMode::Open, [](QFileDialog &d) {
            // The dialog says the file is not there, and goes on asking.
            bool told = false;
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                told = box != nullptr;
                if (box)
                    box->accept();
            });
            typeName(d, "missing.txt");
            QVERIFY(told);
            QVERIFY(d.isVisible());
            d.reject();
        });
        QVERIFY(!missing);
        QVERIFY(!runWith(setup(), FileDialogMode::Save, [](QFileDialog &d) { d.reject(); }));
    }
};

QTEST_MAIN(FileDialogTest)
#include "filedialog-test.moc"
