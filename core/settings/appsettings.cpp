#include "core/settings/appsettings.h"

#include "core/settings/duedatepattern.h"
#include "core/settings/settingsvalues.h"

namespace lumarind {

using settingsvalues::readPath;
using settingsvalues::readWord;

namespace {

const std::string kKey; // the program's own store root

} // namespace

void AppSettings::load(const SettingsStore &store, const Locale &locale)
{
    flags = store.readDword(kKey, "Flags").value_or(0x180000);
    fontSize = readWord(store, "FontSize", 1);
    prgColour = readWord(store, "PrgColour", 1);
    horzSplit = readWord(store, "HorzSplit", 200);
    vertSplit = readWord(store, "VertSplit", 240);
    expViewSep = readWord(store, "ExpViewSep", 2);
    expOtherSep = readWord(store, "ExpOtherSep", 0);
    xmlEncode = readWord(store, "XmlEncode", 0);
    uiElements = readWord(store, "UIElements", 7);
    inst1 = store.readDword(kKey, "Inst1") == 1u;
    defFile = readPath(store, "DefFile", kMaxPath);
    printOptions = PrintOptions();
    if (std::optional<std::vector<uint8_t>> bytes = store.readBinary(kKey, "PrintOptions"))
        printOptions = PrintOptions::fromBytes(*bytes).value_or(PrintOptions());
    shortDatePattern = dueDatePattern(locale);
}

bool AppSettings::save(SettingsStore &store) const
{
    bool ok = store.writeDword(kKey, "Flags", flags);
    ok &= store.writeDword(kKey, "FontSize", fontSize);
    ok &= store.writeDword(kKey, "PrgColour", prgColour);
    ok &= store.writeDword(kKey, "HorzSplit", horzSplit);
    ok &= store.writeDword(kKey, "VertSplit", vertSplit);
    ok &= store.writeDword(kKey, "ExpViewSep", expViewSep);
    ok &= store.writeDword(kKey, "ExpOtherSep", expOtherSep);
    ok &= store.writeDword(kKey, "XmlEncode", xmlEncode);
    ok &= store.writeDword(kKey, "UIElements", uiElements);
    ok &= store.writeDword(kKey, "Inst1", inst1 ? 1 : 0);
    const Text file = fromUtf8(defFile);
    if (!file.empty() && file.size() <= kMaxPath)
        ok &= store.writeString(kKey, "DefFile", file);
    else
        ok &= store.deleteValue(kKey, "DefFile");
    ok &= store.writeBinary(kKey, "PrintOptions", printOptions.toBytes());
    return ok;
}

} // namespace lumarind
