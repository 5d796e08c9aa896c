/*
 * Tests QSettingsStore, a typed key/value store over an INI file, by writing through one store and
 * reading back through a fresh one on the same path. The tests check that strings, 32-bit values
 * and byte arrays keep their types, and that reading a value as the wrong type gives nullopt. They
 * also check that keys list and delete as a tree and that a write that cannot reach the disk
 * returns false. The last test checks that AppSettings and RecentFiles survive a save and a load.
 */
#include "core/settings/appsettings.h"
#include "core/settings/recentfiles.h"
#include "tests/support/testsupport.h"
#include "widgets/platform/qsettingsstore.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace lumarind {
namespace {

class QSettingsStoreTest : public ::testing::Test {
protected:
    // Each test reopens this one path to read what an earlier store wrote.
    QString iniFile() const { return QString::fromStdString(dir.file("settings.ini")); }
    test::TempDir dir;
};

TEST_F(QSettingsStoreTest, ValuesKeepTheirTypesAcrossReopening)
{
    // These strings are awkward for INI text: empty, non-ASCII, commas, QSettings' own @ByteArray(
    // prefix, a newline, digits that could read back as a number, and quotes, a semicolon and an
    // equals sign.
    const std::vector<Text> texts = {
        u"",   u"/home/ü/Notes/a.lrx",    u"a, b", u"@ByteArray(x)", u"line\nbreak",
        u"42", u"semi;colon = \"quoted\""};
    // The bytes include zero, 0xFF, a newline and '@', each awkward in a text file.
    const std::vector<uint8_t> bytes = {0, 1, 0xFF, '\n', '@'};
    {
        // This store is destroyed at the end of the scope, before the second one opens the file,
        // so the reads below see what the file holds.
        QSettingsStore store(iniFile());
        for (size_t i = 0; i < texts.size(); ++i)
            ASSERT_TRUE(store.writeString("Texts", "T" + std::to_string(i), texts[i]));
        // An empty key names the top level, and 0xFFFFFFFF checks that the full unsigned range
        // comes back intact.
        ASSERT_TRUE(store.writeDword("", "Flags", 0xFFFFFFFF));
        ASSERT_TRUE(store.writeBinary("", "Bytes", bytes));
    }
    QSettingsStore store(iniFile());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(store.readString("Texts", "T" + std::to_string(i)), texts[i]) << i;
    EXPECT_EQ(store.readDword("", "Flags"), 0xFFFFFFFFu);
    EXPECT_EQ(store.readBinary("", "Bytes"), bytes);
    // A value read as the wrong type, or as a name that is missing, gives nullopt and is never
    // converted.
    EXPECT_EQ(store.readDword("", "Bytes"), std::nullopt);
    EXPECT_EQ(store.readBinary("", "Flags"), std::nullopt);
    EXPECT_EQ(store.readDword("Texts", "T1"), std::nullopt);
    EXPECT_EQ(store.readDword("", "Missing"), std::nullopt);
}

TEST_F(QSettingsStoreTest, KeysValuesAndDeletion)
{
    QSettingsStore store(iniFile());
    EXPECT_TRUE(store.writeDword("", "Top", 1));
    EXPECT_TRUE(store.writeString("Recent Document List", "Document1", u"/a.lrx"));
    EXPECT_TRUE(store.writeString("Recent Document List", "Document2", u"/b.lrx"));
    EXPECT_TRUE(store.writeDword("Outer/Inner", "X", 7));
    // Only keys are listed, never the value Top, and Outer/Inner shows as Outer at the top with
    // Inner under it.
    EXPECT_EQ(store.subkeys(""), (std::vector<std::string>{"Outer", "Recent Document List"}));
    EXPECT_EQ(store.valueNames("Recent Document List"), (std::vector<std::string>{"Document1", "Document2"}));
    EXPECT_EQ(store.subkeys("Outer"), std::vector<std::string>{"Inner"});

    EXPECT_TRUE(store.deleteValue("Recent Document List", "Document2"));
    // Deleting a name that was never written still counts as success.
    EXPECT_TRUE(store.deleteValue("Recent Document List", "Never"));
    EXPECT_EQ(store.valueNames("Recent Document List"), std::vector<std::string>{"Document1"});
    // Deleting a key also removes its subkeys, while the top-level value Top stays.
    EXPECT_TRUE(store.deleteKey("Outer"));
    EXPECT_EQ(store.readDword("Outer/Inner", "X"), std::nullopt);
    EXPECT_EQ(store.readDword("", "Top"), 1u);

    // A name cannot reach into another key.
    EXPECT_FALSE(store.writeDword("", "Outer/X", 1));
    // A backslash is refused just as the slash is.
    EXPECT_FALSE(store.writeDword("", "a\\b", 1));
    // A read through such a name finds nothing and does not reach Top.
    EXPECT_EQ(store.readDword("", "Top/"), std::nullopt);
}

TEST_F(QSettingsStoreTest, FailedWritesAreReported)
{
    test::writeFileBytes(dir.file("plain"), "x"); // a file where the folder would have to be
    QSettingsStore store(QString::fromStdString(dir.file("plain/settings.ini")));
    EXPECT_FALSE(store.writeDword("", "Flags", 1));
}

TEST_F(QSettingsStoreTest, DesktopAndHandheldKeepSeparateFiles)
{
    // This points QSettings' user-scope INI location at the temporary folder, so the factory
    // stores' files land there.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.path()));
    auto desktop = QSettingsStore::forDesktop();
    auto device = QSettingsStore::forDevice();
    EXPECT_NE(desktop->fileName(), device->fileName());
    EXPECT_TRUE(desktop->fileName().startsWith(QString::fromStdString(dir.path())));
    EXPECT_TRUE(desktop->writeDword("", "FontSize", 3));
    EXPECT_TRUE(device->writeDword("", "FontSize", 120));
    // Fresh stores from each factory read back their own FontSize, so the two files share nothing.
    EXPECT_EQ(QSettingsStore::forDesktop()->readDword("", "FontSize"), 3u);
    EXPECT_EQ(QSettingsStore::forDevice()->readDword("", "FontSize"), 120u);
}

TEST_F(QSettingsStoreTest, SettingsRecordsRoundTripThroughTheFile)
{
    AppSettings settings;
    settings.flags = 0x40180100;
    settings.defFile = "/home/ü/Notes/plan.lrx";
    settings.printOptions.margins = {500, 750, 1000, 1250};
    settings.printOptions.reserved3 = 9;
    RecentFiles recent;
    // Three entries against a limit of three, so none is dropped before saving.
    recent.setMaxEntries(3);
    for (const char *path : {"/1.lrx", "/2.lrx", "/3.lrx"})
        recent.add(path);
    {
        QSettingsStore store(iniFile());
        ASSERT_TRUE(settings.save(store));
        ASSERT_TRUE(recent.save(store));
    }
    QSettingsStore store(iniFile());
    AppSettings loaded;
    loaded.load(store);
    EXPECT_EQ(loaded.flags, settings.flags);
    EXPECT_EQ(loaded.defFile, settings.defFile);
    EXPECT_EQ(loaded.printOptions, settings.printOptions);
    RecentFiles loadedRecent;
    loadedRecent.load(store);
    EXPECT_EQ(loadedRecent.entries(), recent.entries());
}

} // namespace
} // namespace lumarind
