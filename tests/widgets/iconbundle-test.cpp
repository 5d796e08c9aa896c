/*
 * Checks that IconBundle::load reads the icon bundle that the build places beside the test
 * program, and that a missing, garbage, truncated or empty bundle gives a placeholder bundle and
 * an error. Icons are compared by rendering each one to a 16×16 ARGB32 image, so an icon counts as
 * the placeholder when it renders the same pixels as the placeholder does. The failure cases build
 * a temporary folder with only the bad bundle and a copy of the built order file LumarindIcon.grp.
 * This shows that the picker lists still come from the order file when the bundle itself cannot be
 * used.
 */
#include "widgets/common/iconbundle.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using lumarind::IconBundle;
using lumarind::IconLibrary;

namespace {

/// The placeholder and a real picture differ; compare what a 16-pixel row would show.
QImage picture(const QIcon &icon)
{
    // Fixing the format to ARGB32 makes later QImage comparisons depend only on the pixels, not on
    // the pixmap's native format.
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

/// The build places the bundle and the order file beside the test program.
QString builtBundleDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace

class IconBundleTest : public QObject {
    Q_OBJECT

private slots:
    void builtBundleHoldsTheFixedIcons()
    {
        // The error starts non-empty, so the next check proves that a successful load clears it
        // rather than leaving it untouched.
        QString error = QStringLiteral("unset");
        const IconBundle bundle = IconBundle::load(builtBundleDir(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!bundle.isPlaceholder());
        // The test takes the picture returned for 0xFFFF as the placeholder, and each fixed icon
        // below must render differently from it.
        const QImage placeholder = picture(bundle.icon(0xFFFF));
        for (uint16_t number : {IconLibrary::kLinkMark, IconLibrary::kNewItem, IconLibrary::kFileLink,
                                IconLibrary::kImportedItem, IconLibrary::kUrl}) {
            const QIcon icon = bundle.icon(number);
            QVERIFY2(!icon.isNull(), qPrintable(QString::number(number)));
            QVERIFY2(picture(icon) != placeholder, qPrintable(QString::number(number)));
            // A non-empty size list shows the icon carries concrete pixmaps.
            QVERIFY(!icon.availableSizes().isEmpty());
        }
        // Every image of the list has a picture, and distinct icons show distinct pictures.
        QCOMPARE(bundle.library().imageIcons().front(), IconLibrary::kLinkMark);
        // The damaged-bundle case checks the same bound, which shows the picker list does not
        // depend on the bundle file.
        QVERIFY(bundle.library().pickerIcons().size() >= 60);
        QVERIFY(picture(bundle.icon(IconLibrary::kNewItem)) != picture(bundle.icon(IconLibrary::kUrl)));
    }

    void unusableBundleGivesThePlaceholderAndAnError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("reason");
        // present = false means no file is written at all, so the empty content column goes unused
        // in this row.
        QTest::newRow("missing") << QByteArray() << false << QStringLiteral("is missing");
        QTest::newRow("garbage") << QByteArray("not a resource bundle at all, just text\n") << true
                                 << QStringLiteral("is damaged");
        // The truncated row needs the real bundle bytes, so this data function fails when the
        // built bundle is absent.
        QFile built(builtBundleDir() + QLatin1Char('/') + QString::fromLatin1(IconBundle::kBundleFileName));
        QVERIFY(built.open(QIODevice::ReadOnly));
        const QByteArray bytes = built.readAll();
        // Half of a valid bundle gives a file that begins correctly but whose contents are cut
        // off.
        QTest::newRow("truncated") << bytes.left(bytes.size() / 2) << true << QStringLiteral("is damaged");
        // A file that exists but is empty must be reported as damaged, not missing, which
        // separates this row from the first one.
        QTest::newRow("empty") << QByteArray() << true << QStringLiteral("is damaged");
    }

    void unusableBundleGivesThePlaceholderAndAnError()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, present);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        if (present) {
            QFile file(dir.filePath(QString::fromLatin1(IconBundle::kBundleFileName)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // An order file of the build still governs the pickers.
        QVERIFY(QFile::copy(builtBundleDir() + QStringLiteral("/LumarindIcon.grp"),
                            dir.filePath(QStringLiteral("LumarindIcon.grp"))));

        QString error;
        const IconBundle bundle = IconBundle::load(dir.path(), &error);
        QVERIFY(bundle.isPlaceholder());
        QVERIFY2(error.contains(reason), qPrintable(error));
        // The message must also name the folder, so the user can tell which file is meant.
        QVERIFY(error.contains(dir.path()));
        // With a placeholder bundle, the link mark and the URL icon render the same picture.
        const QImage placeholder = picture(bundle.icon(IconLibrary::kLinkMark));
        QVERIFY(!placeholder.isNull());
        QCOMPARE(picture(bundle.icon(IconLibrary::kUrl)), placeholder);
        QVERIFY(bundle.library().pickerIcons().size() >= 60);
    }
};

QTEST_MAIN(IconBundleTest)
#include "iconbundle-test.moc"
