#pragma once

#include "core/richnote/richtext.h"

class QTextCursor;

namespace lumarind {

/// Appends a rich text to a Qt text document at the cursor, for laying it out on pages: one
/// block per paragraph, the character and paragraph formats Qt can show. Properties a run
/// leaves at their default (not bold, no face, no size) take the document's default font, so
/// the caller chooses the base font. Pictures, drawings and voice clips are left out.
void appendRichText(QTextCursor &cursor, const RichText &text);

} // namespace lumarind
