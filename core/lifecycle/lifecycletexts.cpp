#include "core/lifecycle/lifecycletexts.h"

namespace lumarind {

namespace {

constexpr char16_t kLoadFailed[] = u"Unable to load file. The file may be corrupted.";
constexpr char16_t kUnsupported[] =
    u"This file was created either prior to version 5.0 or by a newer version. "
    u"These file formats are not supported.";
constexpr char16_t kMissing[] = u"File '%s' does not exist.";
constexpr char16_t kVerify[] =
    u"This Lumarind file is protected with a password. Please enter a valid password.";
constexpr char16_t kSet[] =
    u"Enter a new password to protect this file. If this file already has a password, "
    u"please enter it to change.";
constexpr char16_t kWrong[] = u"The password is not correct. Please enter the password and try again.";
constexpr char16_t kMismatch[] = u"The new password and confirmation do not match. Please try again.";

} // namespace

const LifecycleTexts &LifecycleTexts::desktop()
{
    static const LifecycleTexts texts{
        kLoadFailed,
        kUnsupported,
        kMissing,
        u"Unable to save file. Please make sure there is enough disk space and the disk is writable.",
        u"File (Untitled) has been changed. Do you want to save changes?",
        u"Unsaved changes will be lost. Click OK to continue.",
        kVerify,
        kSet,
        kWrong,
        kMismatch,
    };
    return texts;
}

const LifecycleTexts &LifecycleTexts::device()
{
    static const LifecycleTexts texts{
        kLoadFailed, kUnsupported,
        kMissing,    u"Unable to save file. Please make sure there is enough disk space.",
        {},          {},
        kVerify,     kSet,
        kWrong,      kMismatch,
    };
    return texts;
}

Text LifecycleTexts::fileMissingFor(const Text &path) const
{
    Text text = fileMissing;
    if (size_t at = text.find(u"%s"); at != Text::npos)
        text.replace(at, 2, path);
    return text;
}

std::optional<Text> deviceString(int number)
{
    const LifecycleTexts &t = LifecycleTexts::device();
    switch (number) {
    case DeviceStrCaption:
        return Text(u"Lumarind");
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
