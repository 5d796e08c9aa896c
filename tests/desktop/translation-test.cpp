// The core's texts that the desktop shows follow the program's translators.
#ifndef Q_MOC_RUN
#include "core/platform/memorysettingsstore.h"
#include "core/platform/translation.h"
#include "desktop/lifecycledialogs.h"
#include "desktop/mainframe.h"
#include "tests/desktop/desktopfixture.h"
#include "widgets/platform/qttranslation.h"
#include "widgets/shell/commandids.h"
#include "widgets/tree/itemtreeview.h"
#endif

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

using namespace lumarind;
using namespace lumarind::cmd;

namespace {

/// Marks the texts of the core's tables as translated; Qt's and the program's own stay.
class MarkingTranslator final : public QTranslator {
public:
    // Only contexts that begin with "lumarind::" get an answer: the source with "xx " in front, so
    // "(empty)" comes out as "xx (empty)". Any other context gets an empty string, which Qt takes
    // as no translation, so the lookup goes on to the next translator or falls back to the source
    // text.
    QString translate(const char *context, const char *source, const char * = nullptr,
                      int = -1) const override
    {
        if (!QByteArray(context).startsWith("lumarind::"))
            return {};
        return QStringLiteral("xx ") + QString::fromUtf8(source);
    }
    // A QTranslator with no file loaded reports itself empty; this one answers lookups in code
    // instead, so it reports false.
    bool isEmpty() const override { return false; }
};

/// The names the tree's rows give to assistive tools.
QStringList rowNames(ItemTreeView &tree)
{
    QStringList names;
    // The loop checks rows before calling childCount, so a tree with no accessible interface gives
    // an empty list.
    QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(&tree);
    for (int i = 0; rows && i < rows->childCount(); ++i)
        names.append(rows->child(i)->text(QAccessible::Name));
    return names;
}

// Collects the entries one level below each top-level menu; the menu titles and the entries of
// nested submenus are left out.
QStringList menuTexts(QMenuBar *bar)
{
    QStringList texts;
    for (QAction *top : bar->actions())
        if (top->menu())
            for (QAction *action : top->menu()->actions())
                texts.append(action->text());
    return texts;
}

} // namespace

class TranslationTest : public QObject {
    Q_OBJECT
private:
    // Owned by the test object and installed on the application for the whole run; cleanupTestCase
    // takes it off before the object goes away.
    MarkingTranslator m_translator;

private slots:
    void initTestCase()
    {
        // The marking translator goes in first, then the core translation; every check below
        // expects core texts to carry the "xx " marker.
        QCoreApplication::installTranslator(&m_translator);
        installCoreTranslation();
    }
    void cleanupTestCase()
    {
        // installTranslation(nullptr) runs first, then the marking translator is removed, so the
        // application holds no pointer to it once the test object is destroyed.
        installTranslation(nullptr);
        QCoreApplication::removeTranslator(&m_translator);
    }

    void coreTextsInTheFrameFollowTheTranslator()
    {
        test::DesktopFixture f;
        {
            // The block ends the reference to the untitled frame before the second start call
            // below.
            f.start();
            MainFrame &untitled = *f.frame;
            // "[*]" is Qt's placeholder for the modified mark and is removed, so the compare holds
            // whether or not the mark shows. The untitled title carries the marker twice, once on
            // the untitled name and once on the text around it; the named title below carries it
            // once.
            QCOMPARE(untitled.windowTitle().remove(QStringLiteral("[*]")),
                     QStringLiteral("xx xx [Untitled] - Desktop Lumarind"));
            // The "(empty)" entry in a menu is a core text and must show marked.
            QVERIFY(menuTexts(untitled.menuBar()).contains(QStringLiteral("xx (empty)")));
        }

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("welcome.lrx"));
        // The frame opens a copy in a temporary folder, so the example file itself is never
        // written. The copy is then made readable and writable by its owner.
        QVERIFY(QFile::copy(QStringLiteral(LUMARIND_EXAMPLE_FILE), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        f.start(path.toStdString());
        MainFrame &frame = *f.frame;
        QCOMPARE(frame.windowTitle().remove(QStringLiteral("[*]")),
                 QStringLiteral("xx welcome.lrx - Desktop Lumarind"));
        frame.show();
        // Each view command rebuilds the tree's group rows. Their names, as assistive tools read
        // them, must carry the marker.
        frame.runCommand(ViewByCategory);
        QVERIFY(rowNames(frame.treeView()).contains(QStringLiteral("xx [No Category]")));
        frame.runCommand(ViewByPriority);
        QVERIFY(rowNames(frame.treeView()).contains(QStringLiteral("xx Priority 1")));
    }

    // The lifecycle's dialogs translate under their own class names, as lupdate lists them.
    void lifecycleDialogsFollowTheTranslator()
    {
        QString title;
        QStringList labels;
        // The zero-delay timer fires once askPassword's modal dialog runs its own event loop. It
        // reads the title and every label, then rejects the dialog, which makes askPassword return
        // no entry.
        QTimer::singleShot(0, qApp, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY2(dialog, "no password dialog");
            title = dialog->windowTitle();
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                labels.append(label->text());
            dialog->reject();
        });
        DesktopLifecycleUi ui(nullptr);
        PasswordDialogSetup setup;
        setup.message = u"message";
        // askPassword blocks until the timer above has rejected the dialog.
        QCOMPARE(ui.askPassword(setup), std::nullopt);
        QCOMPARE(title, QStringLiteral("xx Password..."));
        QVERIFY(labels.contains(QStringLiteral("xx &Password:")));
    }

    // Without translation files the program stays in English.
    void missingTranslationFilesAreNoFailure()
    {
        QTemporaryDir empty;
        // A German locale with only an empty temporary folder to search finds no files. The call
        // must still return, with the program's translations left empty.
        const LoadedTranslations loaded =
            loadTranslations(*QCoreApplication::instance(), QLocale(QLocale::German), {empty.path()});
        QVERIFY(loaded.program.isEmpty());
        // The default search folders are still listed, and the first one ends in the program's
        // share path.
        QVERIFY(!programTranslationFolders().isEmpty());
        QVERIFY(
            programTranslationFolders().constFirst().endsWith(QStringLiteral("share/lumarind/translations")));
    }
};

QTEST_MAIN(TranslationTest)
#include "translation-test.moc"
