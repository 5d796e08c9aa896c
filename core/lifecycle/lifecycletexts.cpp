#include "core/lifecycle/lifecycletexts.h"

namespace lumarind {

namespace {

using namespace lifecycletexts;

constexpr TextView kPathMarker = u"%s";

Text shown(std::string_view source)
{
    return translated(kContext, source);
}

} // namespace

LifecycleTexts LifecycleTexts::desktop()
{
    return LifecycleTexts{
        shown(kLoadFailed),
        shown(kUnsupported),
        translatedPattern(kContext, kMissing, kPathMarker),
        shown(kDesktopSaveFailed),
        shown(kUntitledChanged),
        shown(kReloadWarning),
        shown(kVerify),
        shown(kSet),
        shown(kWrong),
        shown(kMismatch),
    };
}

LifecycleTexts LifecycleTexts::device()
{
    // The handheld has no untitled document and no Reload.
    return LifecycleTexts{
        shown(kLoadFailed),
        shown(kUnsupported),
        translatedPattern(kContext, kMissing, kPathMarker),
        shown(kDeviceSaveFailed),
        {},
        {},
        shown(kVerify),
        shown(kSet),
        shown(kWrong),
        shown(kMismatch),
    };
}

Text LifecycleTexts::fileMissingFor(const Text &path) const
{
    return fillIn(fileMissing, kPathMarker, path);
}

std::optional<Text> deviceString(int number)
{
    if (number == DeviceStrCaption)
        return shown(kDeviceCaption);
    const LifecycleTexts t = LifecycleTexts::device();
    switch (number) {
    case DeviceStrSaveFailed:
        return t.saveFailed;
    case DeviceStrUnsupportedVersion:
        return t.unsupportedVersion;
    case DeviceStrLoadFailed:
        return t.loadFailed;
    case DeviceStrPasswordVerify:
        return t.passwordVerify;
    case DeviceStrPasswordSet:
        return t.passwordSet;
    case DeviceStrPasswordWrong:
        return t.passwordWrong;
    case DeviceStrPasswordMismatch:
        return t.passwordMismatch;
    case DeviceStrFileMissing:
        return t.fileMissing;
    default:
        return std::nullopt;
    }
}

} // namespace lumarind
