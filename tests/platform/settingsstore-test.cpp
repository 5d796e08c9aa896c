/*
 * Runs the in-memory settings store through one sequence: typed writes under slash-separated key
 * paths, reads that return a value only when asked for its stored type, listing of child keys,
 * removal of a value and then of a key with its subkey, and writes refused once read-only.
 */
#include "core/platform/memorysettingsstore.h"

#include <gtest/gtest.h>

using namespace lumarind;

TEST(MemorySettingsStore, TypedValuesSubkeysAndDeletion)
{
    MemorySettingsStore store;
    EXPECT_TRUE(store.writeDword("Software/Lumarind", "FontSize", 12));
    EXPECT_TRUE(store.writeString("Software/Lumarind", "DefFile", u"/home/a.lrx"));
    EXPECT_TRUE(store.writeBinary("Software/Lumarind/Print", "PrintOptions", {1, 2, 3}));
    EXPECT_EQ(store.readDword("Software/Lumarind", "FontSize"), 12u);
    EXPECT_EQ(store.readString("Software/Lumarind", "DefFile"), u"/home/a.lrx");
    EXPECT_FALSE(store.readString("Software/Lumarind", "FontSize")); // wrong type reads as absent
    // Only direct children are listed: Software gives Lumarind, not Lumarind/Print.
    EXPECT_EQ(store.subkeys("Software"), std::vector<std::string>{"Lumarind"});
    EXPECT_EQ(store.subkeys("Software/Lumarind"), std::vector<std::string>{"Print"});
    EXPECT_TRUE(store.deleteValue("Software/Lumarind", "DefFile"));
    EXPECT_FALSE(store.readString("Software/Lumarind", "DefFile"));
    EXPECT_TRUE(store.deleteKey("Software/Lumarind"));
    EXPECT_FALSE(store.readBinary("Software/Lumarind/Print", "PrintOptions"));
    store.setReadOnly(true);
    EXPECT_FALSE(store.writeDword("k", "v", 1));
}
