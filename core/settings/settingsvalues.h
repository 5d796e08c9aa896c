#pragma once

#include "core/platform/settingsstore.h"
#include "core/platform/text.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace lumarind {

/// The field table of the programs' settings records. Both records keep their values at the
/// root of their own store; each lists its stored numbers once, and one loader and one
/// writer go through the list.
namespace settingsvalues {

/// The root of a program's own store.
inline const std::string kRootKey;

/// One stored number of a record: a 32-bit value kept in full, a 32-bit value of which only
/// the low half counts, or a switch that is on only when the stored value is exactly 1.
template<typename Record> struct Field {
    const char *name;
    std::variant<uint32_t Record::*, uint16_t Record::*, bool Record::*> member;
    uint32_t fallback = 0;
};

/// Reads every field of the table into the record, each with its fallback when absent.
template<typename Record>
void loadFields(const SettingsStore &store, Record &record, std::span<const Field<Record>> fields)
{
    for (const Field<Record> &field : fields) {
        const std::optional<uint32_t> stored = store.readDword(kRootKey, field.name);
        std::visit(
            [&](auto member) {
                using Value = std::remove_reference_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, bool>)
                    record.*member = stored == 1u;
                else
                    record.*member = static_cast<Value>(stored.value_or(field.fallback));
            },
            field.member);
    }
}

/// Writes every field of the table; fails when the store refused a write.
template<typename Record>
[[nodiscard]] SettingsStatus saveFields(SettingsStore &store, const Record &record,
                                        std::span<const Field<Record>> fields)
{
    SettingsStatus run;
    for (const Field<Record> &field : fields)
        std::visit(
            [&](auto member) {
                keepFirstFailure(run, store.writeDword(kRootKey, field.name, uint32_t(record.*member)));
            },
            field.member);
    return run;
}

/// A stored path of at most maxLength characters; a longer value cannot be a path the
/// program stored, and cutting it would name another file, so it reads as none.
inline std::string readPath(const SettingsStore &store, const std::string &key, const std::string &name,
                            size_t maxLength)
{
    std::optional<Text> path = store.readString(key, name);
    return path && path->size() <= maxLength ? toUtf8(*path) : std::string();
}

} // namespace settingsvalues
} // namespace lumarind
