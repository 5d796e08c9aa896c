/*
 * Keeps settings in memory only, for as long as the object lives: a map from key path to a map
 * from value name to a variant that holds a dword, a UTF-16 string or a byte vector. The
 * SettingsStore overrides work on that map. The private find looks up one value by key and value
 * name, and a flag set through setReadOnly is kept beside the map.
 */
#pragma once

#include "core/platform/settingsstore.h"

#include <map>
#include <variant>

namespace lumarind {

/// A SettingsStore held in memory: for tests and for programs run without persistence.
class MemorySettingsStore final : public SettingsStore {
public:
    using Value = std::variant<uint32_t, std::u16string, std::vector<uint8_t>>;

    std::optional<uint32_t> readDword(const std::string &key, const std::string &name) const override;
    std::optional<std::u16string> readString(const std::string &key, const std::string &name) const override;
    std::optional<std::vector<uint8_t>> readBinary(const std::string &key,
                                                   const std::string &name) const override;
    SettingsStatus writeDword(const std::string &key, const std::string &name, uint32_t value) override;
    SettingsStatus writeString(const std::string &key, const std::string &name,
                               const std::u16string &value) override;
    SettingsStatus writeBinary(const std::string &key, const std::string &name,
                               const std::vector<uint8_t> &value) override;
    SettingsStatus deleteValue(const std::string &key, const std::string &name) override;
    SettingsStatus deleteKey(const std::string &key) override;
    std::vector<std::string> subkeys(const std::string &key) const override;
    std::vector<std::string> valueNames(const std::string &key) const override;

    /// Makes every later write fail (to test how callers report it).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

private:
    const Value *find(const std::string &key, const std::string &name) const;
    // A flat map keyed by full path strings rather than nested maps; std::map keeps the paths in
    // lexicographic order.
    std::map<std::string, std::map<std::string, Value>> m_keys; // key path -> values
    bool m_readOnly = false;
};

} // namespace lumarind
