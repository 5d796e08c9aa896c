#pragma once

#include "core/platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumarind {

/// Why a settings record could not be written: the store refused a write.
enum class SettingsError { WriteFailed };
/// Success, or the store refused the write.
using SettingsStatus = Status<SettingsError>;

/// Keeps the first failure of a run of writes in run; the later writes still go ahead, so
/// that a record is stored as far as the store takes it.
inline void keepFirstFailure(SettingsStatus &run, const SettingsStatus &written)
{
    if (run && !written)
        run = written;
}

/// Typed per-user settings in a tree of keys, like a registry: a key path uses "/" between
/// subkeys ("" is the store's own root). Each program keeps its own store, so the desktop
/// and the handheld programs can run on one machine.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<uint32_t> readDword(const std::string &key, const std::string &name) const = 0;
    virtual std::optional<std::u16string> readString(const std::string &key,
                                                     const std::string &name) const = 0;
    virtual std::optional<std::vector<uint8_t>> readBinary(const std::string &key,
                                                           const std::string &name) const = 0;

    /// Writes fail when the store cannot be written.
    virtual SettingsStatus writeDword(const std::string &key, const std::string &name, uint32_t value) = 0;
    virtual SettingsStatus writeString(const std::string &key, const std::string &name,
                                       const std::u16string &value) = 0;
    virtual SettingsStatus writeBinary(const std::string &key, const std::string &name,
                                       const std::vector<uint8_t> &value) = 0;

    /// Deletes one value; succeeds when it is gone afterwards (also when it never existed).
    virtual SettingsStatus deleteValue(const std::string &key, const std::string &name) = 0;
    /// Deletes a key with its values and subkeys.
    virtual SettingsStatus deleteKey(const std::string &key) = 0;
    /// Names of the direct subkeys and of the values of a key.
    virtual std::vector<std::string> subkeys(const std::string &key) const = 0;
    virtual std::vector<std::string> valueNames(const std::string &key) const = 0;
};

} // namespace lumarind
