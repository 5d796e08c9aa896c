#include "core/lifecycle/lifecycletexts.h"

namespace lumarind {

namespace {

using lifecycletexts::kContext;

// The table of the lifecycle's texts.
constexpr std::string_view kLoadFailed =
    LUMARIND_TEXT("lumarind::lifecycletexts", "Unable to load file. The file may be corrupted.");
constexpr std::string_view kUnsupported = LUMARIND_TEXT(
    "lumarind::lifecycletexts", "This file was created either prior to version 5.0 or by a newer version. "
                                "These file formats are not supported.");
/// "%s" stands for the path.
constexpr std::string_view kMissing = LUMARIND_TEXT("lumarind::lifecycletexts", "File '%s' does not exist.");
constexpr std::string_view kDesktopSaveFailed = LUMARIND_TEXT(
    "lumarind::lifecycletexts",
    "Unable to save file. Please make sure there is enough disk space and the disk is writable.");
constexpr std::string_view kDeviceSaveFailed = LUMARIND_TEXT(
    "lumarind::lifecycletexts", "Unable to save file. Please make sure there is enough disk space.");
constexpr std::string_view kUntitledChanged = LUMARIND_TEXT(
    "lumarind::lifecycletexts", "File (Untitled) has been changed. Do you want to save changes?");
constexpr std::string_view kReloadWarning =
    LUMARIND_TEXT("lumarind::lifecycletexts", "Unsaved changes will be lost. Click OK to continue.");
constexpr std::string_view kVerify =
    LUMARIND_TEXT("lumarind::lifecycletexts",
                  "This Lumarind file is protected with a password. Please enter a valid password.");
constexpr std::string_view kSet =
    LUMARIND_TEXT("lumarind::lifecycletexts",
                  "Enter a new password to protect this file. If this file already has a password, "
                  "please enter it to change.");
constexpr std::string_view kWrong = LUMARIND_TEXT(
    "lumarind::lifecycletexts", "The password is not correct. Please enter the password and try again.");
constexpr std::string_view kMismatch = LUMARIND_TEXT(
    "lumarind::lifecycletexts", "The new password and confirmation do not match. Please try again.");
/// The handheld's message box caption.
constexpr std::string_view kDeviceCaption = LUMARIND_TEXT("lumarind::lifecycletexts", "Lumarind");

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
