#pragma once

#include "cli/jsonform.h"
#include "cli/jsonwriter.h"
#include "core/model/notedocument.h"

#include <cstdint>
#include <string>

namespace lumarind::cli {

/// Writes the JSON form of a document; fileVersion is the version of the file it came from.
/// Iterative, so any depth is safe. false when the writer's sink failed.
bool writeJsonForm(const NoteDocument &document, uint32_t fileVersion, JsonWriter &out);
/// The JSON form as one text.
std::string jsonFormText(const NoteDocument &document, uint32_t fileVersion);

} // namespace lumarind::cli
