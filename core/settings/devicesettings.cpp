/*
 * Loads and saves the handheld options with the same field-table loader and writer as the desktop,
 * then repairs stored values that are out of range or in the old size form. Unlike the desktop,
 * DefFile is always written, as an empty string when the path is too long.
 */
#include "core/settings/devicesettings.h"

#include "core/settings/duedatepattern.h"
#include "core/settings/settingsvalues.h"

#include <algorithm>

namespace lumarind {

using settingsvalues::Field;
using settingsvalues::kRootKey;

namespace {

const Field<DeviceSettings> kFields[] = {
    {"Flags", &DeviceSettings::flags, 0x180000},
    {"FontSize", &DeviceSettings::fontSize, 80},
    {"PrgColour", &DeviceSettings::prgColour, 1},
    {"SplitPct", &DeviceSettings::splitPct, DeviceSettings::kDefaultSplitPct},
    {"ExpViewSep", &DeviceSettings::expViewSep, 2},
    {"ExpOtherSep", &DeviceSettings::expOtherSep, 0},
    {"XmlEncode", &DeviceSettings::xmlEncode, 0},
    {"DispMode", &DeviceSettings::dispMode},
    {"WordDirect", &DeviceSettings::wordDirect},
};

} // namespace

void DeviceSettings::load(const SettingsStore &store, const Locale &locale)
{
    settingsvalues::loadFields<DeviceSettings>(store, *this, kFields);
    // An old size index becomes tenths of a point: index 1 gives (1 + 7) * 10 = 80, that is 8 pt.
    if (fontSize < 10)
        fontSize = static_cast<uint16_t>((fontSize + 7) * 10);
    // An out-of-range split goes back to the default, not to the nearest bound: 90 becomes 60.
    if (splitPct < kMinSplitPct || splitPct > kMaxSplitPct)
        splitPct = kDefaultSplitPct;
    defFile = settingsvalues::readPath(store, kRootKey, "DefFile", kMaxPath);
    dueDatePattern = lumarind::dueDatePattern(locale);
}

Status<SettingsError> DeviceSettings::save(SettingsStore &store) const
{
    SettingsStatus run = settingsvalues::saveFields<DeviceSettings>(store, *this, kFields);
    const Text file = fromUtf8(defFile);
    keepFirstFailure(run, store.writeString(kRootKey, "DefFile", file.size() <= kMaxPath ? file : Text()));
    return run;
}

uint16_t DeviceSettings::clampSplit(int percent)
{
    return static_cast<uint16_t>(std::clamp(percent, int(kMinSplitPct), int(kMaxSplitPct)));
}

} // namespace lumarind
