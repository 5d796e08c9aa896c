/*
 * Checks the settings readers against a MemorySettingsStore: AppSettings and DeviceSettings
 * defaults on an empty store, the corrections applied to stored values on load, and save round
 * trips that keep unknown flag bits and delete or write particular values. It also covers
 * dueDatePattern for several locales and PartnerFolder's lookup order and caching. Each case
 * starts from its own store so that no value carries over.
 */
#include "core/platform/memorysettingsstore.h"
#include "core/settings/appsettings.h"
#include "core/settings/devicesettings.h"
#include "core/settings/duedatepattern.h"
#include "core/settings/partnerfolder.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

TEST(AppSettingsTest, FirstStartUsesTheDefaults)
{
    MemorySettingsStore store;
    AppSettings settings;
    settings.flags = 0;
    settings.load(store);
    EXPECT_EQ(settings.pointSize(), 9);
    EXPECT_FALSE(settings.bold());
    EXPECT_FALSE(settings.normalFontForCompleted());
    EXPECT_EQ(settings.prgColour, 1);
    EXPECT_EQ(settings.vertSplit, 240);
    EXPECT_EQ(settings.horzSplit, 200);
    EXPECT_EQ(settings.uiElements,
              AppSettings::ShowLinksPane | AppSettings::ShowToolbar | AppSettings::ShowStatusBar);
    EXPECT_FALSE(settings.inst1);
    EXPECT_EQ(settings.historyDepth, 1000u);
    EXPECT_FALSE(settings.caseSensitiveFind());
    EXPECT_FALSE(settings.deleteItemsAfterExport());
    EXPECT_EQ(settings.expViewSep, 2);
    EXPECT_EQ(settings.defFile, "");
    EXPECT_EQ(settings.printOptions, PrintOptions());
    // The default print options serialize to a 24-byte record.
    EXPECT_EQ(settings.printOptions.toBytes(),
              (std::vector<uint8_t>{1,    0, 0, 0, 0xE8, 3, 0, 0, 0xE8, 3, 0, 0,
                                    0xE8, 3, 0, 0, 0xE8, 3, 0, 0, 0,    0, 0, 0}));
}

TEST(AppSettingsTest, StoredValuesAreReadWithTheirCorrections)
{
    struct Case {
        const char *name;
        std::function<void(MemorySettingsStore &)> store;
        std::function<void(const AppSettings &)> check;
    };
    // A 24-byte record with allItems 0, includeLinks 1 and indentChoice 3, plus a nonzero reserved
    // byte at index 3 that toBytes must reproduce.
    std::vector<uint8_t> record(24, 0);
    record[0] = 0;
    record[1] = 1;
    record[3] = 0x7F; // reserved bytes are kept
    record[20] = 3;
    // Inst1 counts only when exactly 1, FontSize keeps the low 16 bits (0x10002 gives 2), a
    // PrintOptions record of the wrong size falls back to the defaults, HistoryDepth is raised to
    // 1 and capped at kMaxHistoryDepth but 70000 fits, and a DefFile over 260 characters is
    // dropped.
    const Case cases[] = {
        {"Inst1 only when 1", [](auto &s) { EXPECT_TRUE(s.writeDword("", "Inst1", 2)); },
         [](const AppSettings &a) { EXPECT_FALSE(a.inst1); }},
        {"Inst1 on", [](auto &s) { EXPECT_TRUE(s.writeDword("", "Inst1", 1)); },
         [](const AppSettings &a) { EXPECT_TRUE(a.inst1); }},
        {"16-bit in memory", [](auto &s) { EXPECT_TRUE(s.writeDword("", "FontSize", 0x10002)); },
         [](const AppSettings &a) { EXPECT_EQ(a.fontSize, 2); }},
        {"PrintOptions of 23 bytes",
         [](auto &s) { EXPECT_TRUE(s.writeBinary("", "PrintOptions", std::vector<uint8_t>(23, 0))); },
         [](const AppSettings &a) { EXPECT_EQ(a.printOptions, PrintOptions()); }},
        {"PrintOptions of 25 bytes",
         [](auto &s) { EXPECT_TRUE(s.writeBinary("", "PrintOptions", std::vector<uint8_t>(25, 0))); },
         [](const AppSettings &a) { EXPECT_EQ(a.printOptions, PrintOptions()); }},
        {"PrintOptions of 24 bytes", [&](auto &s) { EXPECT_TRUE(s.writeBinary("", "PrintOptions", record)); },
         [&](const AppSettings &a) {
             EXPECT_EQ(a.printOptions.allItems, 0);
             EXPECT_EQ(a.printOptions.includeLinks, 1);
             EXPECT_EQ(a.printOptions.indentChoice, 3);
             EXPECT_EQ(a.printOptions.margins[0], 0u);
             EXPECT_EQ(a.printOptions.toBytes(), record);
         }},
        {"HistoryDepth 0 keeps one edit", [](auto &s) { EXPECT_TRUE(s.writeDword("", "HistoryDepth", 0)); },
         [](const AppSettings &a) { EXPECT_EQ(a.historyDepth, 1u); }},
        {"HistoryDepth beyond the most",
         [](auto &s) { EXPECT_TRUE(s.writeDword("", "HistoryDepth", 0xFFFFFFFF)); },
         [](const AppSettings &a) { EXPECT_EQ(a.historyDepth, AppSettings::kMaxHistoryDepth); }},
        {"HistoryDepth kept in full", [](auto &s) { EXPECT_TRUE(s.writeDword("", "HistoryDepth", 70000)); },
         [](const AppSettings &a) { EXPECT_EQ(a.historyDepth, 70000u); }},
        {"DefFile beyond 260 characters",
         [](auto &s) { EXPECT_TRUE(s.writeString("", "DefFile", Text(261, u'a'))); },
         [](const AppSettings &a) { EXPECT_EQ(a.defFile, ""); }},
    };
    // Every case loads into a fresh store and a fresh AppSettings, so corrections are seen in
    // isolation.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore store;
        c.store(store);
        AppSettings settings;
        settings.load(store);
        c.check(settings);
    }
}

TEST(AppSettingsTest, SaveKeepsUnknownFlagBitsAndDeletesDefFileWhenNoFileIsOpen)
{
    MemorySettingsStore store;
    // Turning on case-sensitive find saves 0x180000 as 0x100000, so that setting clears the
    // 0x80000 bit, while the unknown 0x40000000 bit is written back unchanged.
    EXPECT_TRUE(store.writeDword("", "Flags", 0x180000 | 0x40000000));
    EXPECT_TRUE(store.writeString("", "DefFile", u"/old.lrx"));
    AppSettings settings;
    settings.load(store);
    settings.setCaseSensitiveFind(true);
    settings.defFile.clear();
    ASSERT_TRUE(settings.save(store));
    EXPECT_EQ(store.readDword("", "Flags"), 0x100000u | 0x40000000u);
    // An empty defFile deletes the stored value instead of writing an empty string.
    EXPECT_EQ(store.readString("", "DefFile"), std::nullopt);

    settings.uiElements &= ~AppSettings::ShowToolbar; // toolbar hidden, then restart
    settings.defFile = "/notes/a.lrx";
    ASSERT_TRUE(settings.save(store));
    AppSettings restarted;
    restarted.load(store);
    EXPECT_EQ(restarted.uiElements, AppSettings::ShowLinksPane | AppSettings::ShowStatusBar);
    EXPECT_EQ(restarted.defFile, "/notes/a.lrx");
    EXPECT_TRUE(restarted.caseSensitiveFind());

    store.setReadOnly(true);
    // A read-only store makes save report failure.
    EXPECT_FALSE(restarted.save(store));
}

TEST(DeviceSettingsTest, ReadingCorrectsOldAndOutOfRangeValues)
{
    struct Case {
        const char *value;
        std::optional<uint32_t> stored;
        uint16_t DeviceSettings::*field;
        uint16_t expected;
    };
    // Stored FontSize values 0 to 9 are old size indexes mapped to sizes (0 to 70, 3 to 100, 9 to
    // 160), while 10 and up are taken as they are. Only the low 16 bits count, so 0x10050 reads as
    // 0x50, which is 80. SplitPct outside 35 to 85 resets to 60.
    const Case cases[] = {
        {"FontSize", std::nullopt, &DeviceSettings::fontSize, 80},
        {"FontSize", 3, &DeviceSettings::fontSize, 100}, // an old size index
        {"FontSize", 0, &DeviceSettings::fontSize, 70},
        {"FontSize", 9, &DeviceSettings::fontSize, 160},
        {"FontSize", 10, &DeviceSettings::fontSize, 10},
        {"FontSize", 0x10050, &DeviceSettings::fontSize, 80}, // the high half does not count
        {"SplitPct", std::nullopt, &DeviceSettings::splitPct, 60},
        {"SplitPct", 34, &DeviceSettings::splitPct, 60},
        {"SplitPct", 35, &DeviceSettings::splitPct, 35},
        {"SplitPct", 85, &DeviceSettings::splitPct, 85},
        {"SplitPct", 86, &DeviceSettings::splitPct, 60},
        {"SplitPct", 90, &DeviceSettings::splitPct, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + std::to_string(c.stored.value_or(0)));
        MemorySettingsStore store;
        if (c.stored) {
            EXPECT_TRUE(store.writeDword("", c.value, *c.stored));
        }
        DeviceSettings settings;
        settings.load(store);
        EXPECT_EQ(settings.*c.field, c.expected);
    }
    // clampSplit pulls values to the nearest bound, unlike loading, which resets an out-of-range
    // value to 60.
    EXPECT_EQ(DeviceSettings::clampSplit(20), 35);
    EXPECT_EQ(DeviceSettings::clampSplit(99), 85);
}

TEST(DeviceSettingsTest, FlagValuesCountOnlyWhenExactlyOneAndAllValuesAreWrittenBack)
{
    for (uint32_t stored : {0u, 1u, 2u}) {
        MemorySettingsStore store;
        EXPECT_TRUE(store.writeDword("", "DispMode", stored));
        EXPECT_TRUE(store.writeDword("", "WordDirect", stored));
        DeviceSettings settings;
        settings.load(store);
        // Only a stored 1 turns these on; 0 and 2 both read as off.
        EXPECT_EQ(settings.dispMode, stored == 1);
        EXPECT_EQ(settings.wordDirect, stored == 1);
    }

    MemorySettingsStore store;
    DeviceSettings settings;
    settings.load(store);
    EXPECT_EQ(settings.flags, 0x180000u);
    EXPECT_FALSE(settings.hasFlag(DeviceSettings::FlagQuickEntryBar));
    EXPECT_FALSE(settings.caseSensitiveFind());
    settings.flags |= 0x8000000; // an unknown bit survives
    settings.setFlag(DeviceSettings::FlagQuickEntryBar, true);
    settings.dispMode = true;
    ASSERT_TRUE(settings.save(store));
    // The defaults 0x180000, plus the unknown 0x8000000, plus the quick entry bar bit give
    // 0x8180020, which makes FlagQuickEntryBar 0x20.
    EXPECT_EQ(store.readDword("", "Flags"), 0x8180020u);
    EXPECT_EQ(store.readDword("", "DispMode"), 1u);
    EXPECT_EQ(store.readDword("", "WordDirect"), 0u);
    // Save writes every value, DefFile included even when it is empty.
    EXPECT_EQ(store.readString("", "DefFile"), u""); // written even when empty
    for (const char *name : {"FontSize", "PrgColour", "SplitPct", "ExpViewSep", "ExpOtherSep", "XmlEncode"})
        EXPECT_TRUE(store.readDword("", name).has_value()) << name;
}

TEST(DueDatePatternTest, FollowsTheLocalesOrderSeparatorAndPadding)
{
    struct Case {
        const char *locale;
        Text pattern;
    };
    // Each locale's day and month order, separator and zero padding shape the pattern, for example
    // en_US gives M/d and de_DE gives dd.MM.
    const Case cases[] = {{"en_US", u"M/d"}, {"de_DE", u"dd.MM"}, {"en_GB", u"dd/MM"}, {"ja_JP", u"MM/dd"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(dueDatePattern(Locale(c.locale)), c.pattern);
    }
}

TEST(PartnerFolderTest, EnvironmentThenSettingAndOnlyAFoundFolderIsCached)
{
    MemorySettingsStore store;
    Text cache;
    // With no environment value and no setting, lookup returns empty and caches nothing.
    EXPECT_EQ(PartnerFolder::lookup(cache, store, nullptr), u"");
    EXPECT_EQ(cache, u"");

    EXPECT_TRUE(store.writeString("", "PartnerFolder", u"/home/u/Device/"));
    // An empty environment string counts as absent, so the setting is used with its trailing slash
    // removed, and the result is cached.
    EXPECT_EQ(PartnerFolder::lookup(cache, store, ""), u"/home/u/Device");
    EXPECT_TRUE(store.writeString("", "PartnerFolder", u"/elsewhere"));
    // Once cached, the folder wins over a changed setting.
    EXPECT_EQ(PartnerFolder::lookup(cache, store, nullptr), u"/home/u/Device"); // cached

    Text fresh;
    // With a fresh cache, the environment value comes before the setting.
    EXPECT_EQ(PartnerFolder::lookup(fresh, store, "/from/env"), u"/from/env");
}

} // namespace
} // namespace lumarind
