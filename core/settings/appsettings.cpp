/*
 * Loads and saves the desktop options: the field table carries the plain numbers through the
 * shared loader and writer, and the rest is corrected or read by hand. save keeps the first
 * failure but still attempts every later write.
 */
#include "core/settings/appsettings.h"

#include "core/settings/duedatepattern.h"
#include "core/settings/settingsvalues.h"

#include <algorithm>

namespace lumarind {

using settingsvalues::Field;
using settingsvalues::kRootKey;

namespace {

// Fallbacks repeat the header's initial values, so an absent value reads as the struct's default.
const Field<AppSettings> kFields[] = {
    {"Flags", &AppSettings::flags, 0x180000},           {"FontSize", &AppSettings::fontSize, 1},
    {"PrgColour", &AppSettings::prgColour, 1},          {"HorzSplit", &AppSettings::horzSplit, 200},
    {"VertSplit", &AppSettings::vertSplit, 240},        {"ExpViewSep", &AppSettings::expViewSep, 2},
    {"ExpOtherSep", &AppSettings::expOtherSep, 0},      {"XmlEncode", &AppSettings::xmlEncode, 0},
    {"UIElements", &AppSettings::uiElements, 7},        {"Inst1", &AppSettings::inst1},
    {"HistoryDepth", &AppSettings::historyDepth, 1000}, {"Zoom", &AppSettings::zoom, 100},
};

} // namespace

void AppSettings::load(const SettingsStore &store, const Locale &locale)
{
    settingsvalues::loadFields<AppSettings>(store, *this, kFields);
    // Out-of-range stored values are pulled in: 0 becomes 1, and 250000 becomes 100000.
    historyDepth = std::clamp<uint32_t>(historyDepth, 1, kMaxHistoryDepth);
    zoom = std::clamp<uint16_t>(zoom, kMinZoom, kMaxZoom);
    defFile = settingsvalues::readPath(store, kRootKey, "DefFile", kMaxPath);
    // Reset first so that a missing or wrong-sized record leaves the defaults, not the values of
    // an earlier load.
    printOptions = PrintOptions();
    if (std::optional<std::vector<uint8_t>> bytes = store.readBinary(kRootKey, "PrintOptions"))
        printOptions = PrintOptions::fromBytes(*bytes).value_or(PrintOptions());
    shortDatePattern = dueDatePattern(locale);
}

Status<SettingsError> AppSettings::save(SettingsStore &store) const
{
    SettingsStatus run = settingsvalues::saveFields<AppSettings>(store, *this, kFields);
    const Text file = fromUtf8(defFile);
    // An over-long path is deleted rather than cut short.
    if (!file.empty() && file.size() <= kMaxPath)
        keepFirstFailure(run, store.writeString(kRootKey, "DefFile", file));
    else
        keepFirstFailure(run, store.deleteValue(kRootKey, "DefFile"));
    keepFirstFailure(run, store.writeBinary(kRootKey, "PrintOptions", printOptions.toBytes()));
    return run;
}

} // namespace lumarind
