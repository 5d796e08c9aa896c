#pragma once

#include "core/platform/text.h"

#include <string_view>

namespace lumarind {

// The core keeps the texts it shows in one table per module (treetexts.h, settingstexts.h,
// ...), in UTF-8, each table under one translation context. A program that translates its
// texts installs a TranslateFunction; the core then asks it for every table text it shows
// or puts into the tree.

/// Marks a table text for the translation tools: the text itself, under its table's context.
/// lupdate reads it as QT_TRANSLATE_NOOP (-tr-function-alias QT_TRANSLATE_NOOP+=LUMARIND_TEXT),
/// so context must be the table's context as a plain string literal.
#define LUMARIND_TEXT(context, text) text

/// A program's translation of one table text. context names the table
/// ("lumarind::treetexts"), source is the English text in UTF-8; both end in a zero. Returns
/// the text to show: the source itself when there is no translation.
using TranslateFunction = Text (*)(const char *context, const char *source);

/// Installs the program's translation; nullptr removes it, and the source texts are used
/// unchanged. A program installs it once at start-up, before any other thread starts. The
/// function is then called from whichever thread builds a text (exports run on a worker
/// thread), so it must be safe to call from several threads at once.
void installTranslation(TranslateFunction translate);

/// A table text through the installed translation.
Text translated(const char *context, std::string_view source);

/// The translation of a table text that has a place for a value (marker, such as "%s"). A
/// translation that lost the marker is not used, so that the value always shows.
Text translatedPattern(const char *context, std::string_view source, TextView marker);

/// pattern with its first marker replaced by value (the value itself is not searched).
Text fillIn(Text pattern, TextView marker, TextView value);

} // namespace lumarind
