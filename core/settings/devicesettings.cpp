#include "core/settings/devicesettings.h"

#include "core/settings/duedatepattern.h"
#include "core/settings/settingsvalues.h"

#include <algorithm>

namespace lumarind {

using settingsvalues::readPath;
using settingsvalues::readWord;

namespace {

const std::string kKey; // the program's own store root

} // namespace

void DeviceSettings::load(const SettingsStore &store, const Locale &locale)
{
    flags = store.readDword(kKey, "Flags").value_or(0x180000);
    fontSize = readWord(store, "FontSize", 80);
    if (fontSize < 10)
        fontSize = static_cast<uint16_t>((fontSize + 7) * 10);
    prgColour = readWord(store, "PrgColour", 1);
    splitPct = readWord(store, "SplitPct", kDefaultSplitPct);
    if (splitPct < kMinSplitPct || splitPct > kMaxSplitPct)
        splitPct = kDefaultSplitPct;
    expViewSep = readWord(store, "ExpViewSep", 2);
    expOtherSep = readWord(store, "ExpOtherSep", 0);
    xmlEncode = readWord(store, "XmlEncode", 0);
    defFile = readPath(store, "DefFile", kMaxPath);
    dispMode = store.readDword(kKey, "DispMode") == 1u;
    wordDirect = store.readDword(kKey, "WordDirect") == 1u;
    dueDatePattern = lumarind::dueDatePattern(locale);
}

bool DeviceSettings::save(SettingsStore &store) const
{
    bool ok = store.writeDword(kKey, "Flags", flags);
    ok &= store.writeDword(kKey, "FontSize", fontSize);
    ok &= store.writeDword(kKey, "PrgColour", prgColour);
    ok &= store.writeDword(kKey, "SplitPct", splitPct);
    ok &= store.writeDword(kKey, "ExpViewSep", expViewSep);
    ok &= store.writeDword(kKey, "ExpOtherSep", expOtherSep);
    ok &= store.writeDword(kKey, "XmlEncode", xmlEncode);
    ok &= store.writeDword(kKey, "DispMode", dispMode ? 1 : 0);
    ok &= store.writeDword(kKey, "WordDirect", wordDirect ? 1 : 0);
    const Text file = fromUtf8(defFile);
    ok &= store.writeString(kKey, "DefFile", file.size() <= kMaxPath ? file : Text());
    return ok;
}

uint16_t DeviceSettings::clampSplit(int percent)
{
    return static_cast<uint16_t>(std::clamp(percent, int(kMinSplitPct), int(kMaxSplitPct)));
}

} // namespace lumarind
