#pragma once

#include "core/platform/translation.h"

#include <optional>

namespace lumarind {

namespace lifecycletexts {
/// The translation context of the lifecycle's texts.
constexpr char kContext[] = "lumarind::lifecycletexts";
} // namespace lifecycletexts

/// The messages of the document lifecycle in one program's wording. The desktop and the
/// handheld word a few of them differently; "%s" in fileMissing stands for the path.
struct LifecycleTexts {
    Text loadFailed;
    Text unsupportedVersion;
    Text fileMissing;
    Text saveFailed;
    Text untitledChanged;
    Text reloadWarning;
    Text passwordVerify;
    Text passwordSet;
    Text passwordWrong;
    Text passwordMismatch;

    /// The wording of each program through the program's translation, taken when called:
    /// the lifecycles keep a copy for their life.
    static LifecycleTexts desktop();
    static LifecycleTexts device();

    /// fileMissing with the path put in place of "%s".
    Text fileMissingFor(const Text &path) const;
};

/// Numbers of the handheld's string table used by its lifecycle.
enum DeviceString : int {
    DeviceStrCaption = 1,
    DeviceStrSaveFailed = 38,
    DeviceStrUnsupportedVersion = 39,
    DeviceStrLoadFailed = 40,
    DeviceStrPasswordVerify = 47,
    DeviceStrPasswordSet = 48,
    DeviceStrPasswordWrong = 49,
    DeviceStrPasswordMismatch = 50,
    DeviceStrFileMissing = 70,
};

/// The text of one of the handheld strings above (translated); nullopt for other numbers.
std::optional<Text> deviceString(int number);

} // namespace lumarind
