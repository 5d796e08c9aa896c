#include "widgets/common/filedialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

/// Chooses a filter in the dialog's type box, as a user does.
void chooseFilter(QFileDialog &dialog, const QString &filter)
{
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    const int index = types->findText(filter);
    QVERIFY(index >= 0);
    types->setCurrentIndex(index);
    emit types->activated(index);
}

/// A regular file whose opening blocks, as reading /proc/kmsg does: a write lease makes
/// every open of the file wait until the lease is given up. The watchdog gives it up when
/// the test has not finished in time, so a dialog that opens the file fails the test
/// instead of hanging it.
class BlockingFile {
public:
    explicit BlockingFile(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("kernel log\n");
        file.close();
        // Breaking the lease signals its holder; the test only needs the wait.
        std::signal(SIGIO, SIG_IGN);
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        m_leased = m_fd >= 0 && ::fcntl(m_fd, F_SETLEASE, F_WRLCK) == 0;
    }
    ~BlockingFile()
    {
        release();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool leased() const { return m_leased; }

    /// Runs act; true when it ended within the time given. Otherwise the lease goes, which
    /// lets a blocked open go on and act end.
    bool finishesWithin(std::chrono::seconds limit, const std::function<void()> &act)
    {
        bool done = false;
        bool late = false;
        std::mutex mutex;
        std::condition_variable finished;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!finished.wait_for(lock, limit, [&] { return done; })) {
                late = true;
                release();
            }
        });
        act();
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_one();
        watchdog.join();
        return !late;
    }

private:
    void release()
    {
        if (m_fd >= 0)
            ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
    }

    int m_fd = -1;
    bool m_leased = false;
};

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

    // The extension added to a bare name follows the chosen type, and the chosen type is
    // reported: two types may share an extension.
    void saveAddsTheExtensionOfTheChosenType_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("index");
        QTest::newRow("rich text") << "Rich Text Format (*.rtf)"
                                   << "note"
                                   << "note.rtf" << 0;
        QTest::newRow("text") << "Text Format (*.txt)"
                              << "note"
                              << "note.txt" << 1;
        QTest::newRow("unicode text") << "Unicode Text Format (*.txt)"
                                      << "note"
                                      << "note.txt" << 2;
        QTest::newRow("own extension kept") << "Text Format (*.txt)"
                                            << "note.log"
                                            << "note.log" << 1;
        QTest::newRow("any file") << "All Files (*)"
                                  << "note"
                                  << "note.rtf" << 3;
    }
    void saveAddsTheExtensionOfTheChosenType()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(int, index);
        const FileDialogSetup note{
            QStringLiteral("Export Note"),
            {QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("Text Format (*.txt)"),
             QStringLiteral("Unicode Text Format (*.txt)"), QStringLiteral("All Files (*)")},
            QStringLiteral("rtf"),
            m_dir.path()};
        const auto chosen = runWith(note, FileDialogMode::Save, [&](QFileDialog &d) {
            chooseFilter(d, filter);
            typeName(d, typed);
        });
        QVERIFY(chosen);
        QCOMPARE(QString::fromStdString(chosen->path), m_dir.filePath(saved));
        QCOMPARE(chosen->filter, index);
    }

    // The dialog opens with the filter asked for.
    void opensWithTheAskedFilter()
    {
        FileDialogSetup setup = this->setup();
        setup.filter = 1;
        QString shown;
        const auto chosen = runWith(setup, FileDialogMode::Save, [&](QFileDialog &d) {
            shown = d.selectedNameFilter();
            typeName(d, "outline");
        });
        QCOMPARE(shown, QStringLiteral("Notes (*.lrx)"));
        QVERIFY(chosen);
        QCOMPARE(QString::fromStdString(chosen->path), m_dir.filePath(QStringLiteral("outline.lrx")));
    }

    // Listing a folder never opens its files: a special file such as /proc/kmsg or a FIFO
    // would block the program for good. Typing the folder, then part of a name, and going
    // into the folder all stay quick.
    void neverOpensTheFilesItLists()
    {
        QDir root(m_dir.path());
        QVERIFY(root.mkpath(QStringLiteral("start")) && root.mkpath(QStringLiteral("special")));
        const QString special = root.filePath(QStringLiteral("special"));
        QVERIFY(::mkfifo(QFile::encodeName(special + QStringLiteral("/pipe")).constData(), 0600) == 0);
        BlockingFile kmsg(special + QStringLiteral("/kmsg"));
        if (!kmsg.leased())
            QSKIP("this file system gives no leases, which the blocking file needs");
        FileDialogSetup setup{QStringLiteral("Open"),
                              {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")},
                              QStringLiteral("txt"),
                              root.filePath(QStringLiteral("start")),
                              1};
        for (const FileDialogMode mode : {FileDialogMode::Open, FileDialogMode::Save}) {
            const bool quick = kmsg.finishesWithin(std::chrono::seconds(5), [&] {
                runWith(setup, mode, [&](QFileDialog &d) {
                    auto *edit = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                    QVERIFY(edit);
                    for (const QString &typed : {special + QLatin1Char('/'), special + QStringLiteral("/k"),
                                                 special + QStringLiteral("/p")}) {
                        edit->setText(typed);
                        QTest::qWait(300);
                    }
                    typeName(d, special);
                    QTest::qWait(500);
                    QCOMPARE(QDir(d.directory()).canonicalPath(), QDir(special).canonicalPath());
                    d.reject();
                });
            });
            QVERIFY2(quick, mode == FileDialogMode::Open ? "open dialog blocked" : "save dialog blocked");
        }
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
