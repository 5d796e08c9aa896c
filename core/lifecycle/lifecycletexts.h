#pragma once

#include "core/notefile/notefile.h"
#include "core/platform/filesystem.h"
#include "core/platform/translation.h"

#include <optional>

namespace lumarind {

// The lifecycle's texts, in one place so that a program can pass them through its
// translation (LifecycleTexts below does) and the command line can print the same words.
namespace lifecycletexts {

constexpr char kContext[] = "lumarind::lifecycletexts";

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
/// After a failed save or load: why, in the operating system's words ("%s").
constexpr std::string_view kReason = LUMARIND_TEXT("lumarind::lifecycletexts", "Reason: %s.");
/// A save refused because the user may not write the file ("%s" is the path).
constexpr std::string_view kReadOnlySaveAs = LUMARIND_TEXT(
    "lumarind::lifecycletexts",
    "The file '%s' is read-only and was not changed. Do you want to save it under another name?");
/// Another Lumarind program held the file for the whole wait ("%s" is the path).
constexpr std::string_view kFileInUse =
    LUMARIND_TEXT("lumarind::lifecycletexts",
                  "The file '%s' is in use by another program. Please try again when it is closed.");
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

/// The message of a note file that could not be read; "%s" in it stands for the path.
constexpr std::string_view describe(ReadError error)
{
    switch (error) {
    case ReadError::UnsupportedVersion:
        return kUnsupported;
    case ReadError::NotFound:
        return kMissing;
    case ReadError::Failed:
        break;
    }
    return kLoadFailed;
}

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
    Text reason;         ///< "%s" is the operating system's reason
    Text readOnlySaveAs; ///< "%s" is the path
    Text fileInUse;      ///< "%s" is the path

    /// The wording of each program through the program's translation, taken when called:
    /// the lifecycles keep a copy for their life.
    static LifecycleTexts desktop();
    static LifecycleTexts device();

    /// fileMissing with the path put in place of "%s".
    Text fileMissingFor(const Text &path) const;
    /// The message of a failed save of path: the program's own words (saveFailed, or the
    /// in-use message when another program held the file), then the operating system's
    /// reason when it gave one.
    Text saveFailedFor(const FileError &error, const Text &path) const;
    /// A message followed by the operating system's reason for the error number on the next
    /// line (the message alone for 0).
    Text withReason(Text message, int code) const;
    /// The message of a note file that could not be read from path (describe() through the
    /// program's translation).
    Text loadFailedFor(ReadError error, const Text &path) const;
    Text readOnlySaveAsFor(const Text &path) const;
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

/// A message followed by the operating system's reason for the error number on the next line
/// (the message alone for 0), in the command line's untranslated words.
std::string withReason(std::string_view message, int code);

} // namespace lumarind
