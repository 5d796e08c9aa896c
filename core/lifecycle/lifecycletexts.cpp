/*
 * Builds each program's lifecycle messages through its translation and fills their "%s" markers
 * with paths or reasons. It also gives the command line untranslated reason lines and maps the
 * handheld's string numbers to texts. Texts are translated when desktop() or device() is called,
 * so each call reflects the current translation.
 */
#include "core/lifecycle/lifecycletexts.h"

namespace lumarind {

namespace {

using namespace lifecycletexts;

// The same marker is passed to translatedPattern and to fillIn, so translations keep a place for
// the path.
constexpr TextView kPathMarker = u"%s";

// Translates a message that has no marker to fill.
Text shown(std::string_view source)
{
    return translated(kContext, source);
}

} // namespace

LifecycleTexts LifecycleTexts::desktop()
{
    // Aggregate initialisation: entries must follow the field order of LifecycleTexts, from
    // loadFailed to fileInUse.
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
        translatedPattern(kContext, kReason, kPathMarker),
        translatedPattern(kContext, kReadOnlySaveAs, kPathMarker),
        translatedPattern(kContext, kFileInUse, kPathMarker),
    };
}

// Empty texts stand in the untitledChanged, reloadWarning and readOnlySaveAs places, keeping the
// field order.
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
        translatedPattern(kContext, kReason, kPathMarker),
        {},
        translatedPattern(kContext, kFileInUse, kPathMarker),
    };
}

Text LifecycleTexts::fileMissingFor(const Text &path) const
{
    return fillIn(fileMissing, kPathMarker, path);
}

Text LifecycleTexts::saveFailedFor(const FileError &error, const Text &path) const
{
    // A Locked error takes the in-use message with the path; any other error takes saveFailed. The
    // error's code then adds the reason.
    return withReason(error == FileError::Locked ? fillIn(fileInUse, kPathMarker, path) : saveFailed,
                      error.code);
}

Text LifecycleTexts::withReason(Text message, int code) const
{
    // Code 0 means the system gave no reason, so the message stays as it is.
    if (code != 0)
        message += u"\n" + fillIn(reason, kPathMarker, fromUtf8(reasonText(code)));
    return message;
}

Text LifecycleTexts::loadFailedFor(ReadError error, const Text &path) const
{
    // Of the three described messages only kMissing carries the marker. It alone is translated as
    // a pattern and filled with the path.
    const std::string_view source = describe(error);
    if (source.find("%s") == std::string_view::npos)
        return shown(source);
    return fillIn(translatedPattern(kContext, source, kPathMarker), kPathMarker, path);
}

Text LifecycleTexts::readOnlySaveAsFor(const Text &path) const
{
    return fillIn(readOnlySaveAs, kPathMarker, path);
}

std::string withReason(std::string_view message, int code)
{
    std::string text(message);
    if (code == 0)
        return text;
    // Splits kReason at its marker and puts the system's text between the halves, giving message +
    // "\nReason: " + reason + ".".
    const std::string_view pattern = lifecycletexts::kReason;
    const size_t marker = pattern.find("%s");
    return text.append("\n")
        .append(pattern.substr(0, marker))
        .append(reasonText(code))
        .append(pattern.substr(marker + 2));
}

std::optional<Text> deviceString(int number)
{
    // The caption is answered before the device texts are built.
    if (number == DeviceStrCaption)
        return shown(kDeviceCaption);
    // Builds the whole translated device set on each call.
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
    // Numbers outside the handheld table have no text.
    default:
        return std::nullopt;
    }
}

} // namespace lumarind
