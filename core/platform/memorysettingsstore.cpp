/*
 * Keeps settings in memory as a flat map from key paths to named values, each a dword, a UTF-16
 * string or bytes. Nesting exists only through "/" in key paths, which subkeys and deleteKey read
 * by prefix. A read of a missing value, or of one stored with another type, gives nullopt. While
 * the store is read-only, every write and delete fails with WriteFailed and changes nothing.
 */
#include "core/platform/memorysettingsstore.h"

#include <set>

namespace lumarind {

// Gives null when either the key or the name is missing.
const MemorySettingsStore::Value *MemorySettingsStore::find(const std::string &key,
                                                            const std::string &name) const
{
    auto k = m_keys.find(key);
    if (k == m_keys.end())
        return nullptr;
    auto v = k->second.find(name);
    return v == k->second.end() ? nullptr : &v->second;
}

std::optional<uint32_t> MemorySettingsStore::readDword(const std::string &key, const std::string &name) const
{
    const Value *v = find(key, name);
    // A value of another type reads as absent: after writeString, readDword gives nullopt for that
    // name.
    if (v && std::holds_alternative<uint32_t>(*v))
        return std::get<uint32_t>(*v);
    return std::nullopt;
}

std::optional<std::u16string> MemorySettingsStore::readString(const std::string &key,
                                                              const std::string &name) const
{
    const Value *v = find(key, name);
    if (v && std::holds_alternative<std::u16string>(*v))
        return std::get<std::u16string>(*v);
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> MemorySettingsStore::readBinary(const std::string &key,
                                                                    const std::string &name) const
{
    const Value *v = find(key, name);
    if (v && std::holds_alternative<std::vector<uint8_t>>(*v))
        return std::get<std::vector<uint8_t>>(*v);
    return std::nullopt;
}

SettingsStatus MemorySettingsStore::writeDword(const std::string &key, const std::string &name,
                                               uint32_t value)
{
    if (m_readOnly)
        return Failure(SettingsError::WriteFailed);
    // Creates the key on its first write and replaces any earlier value of any type under the
    // name.
    m_keys[key][name] = value;
    return {};
}

SettingsStatus MemorySettingsStore::writeString(const std::string &key, const std::string &name,
                                                const std::u16string &value)
{
    if (m_readOnly)
        return Failure(SettingsError::WriteFailed);
    m_keys[key][name] = value;
    return {};
}

SettingsStatus MemorySettingsStore::writeBinary(const std::string &key, const std::string &name,
                                                const std::vector<uint8_t> &value)
{
    if (m_readOnly)
        return Failure(SettingsError::WriteFailed);
    m_keys[key][name] = value;
    return {};
}

SettingsStatus MemorySettingsStore::deleteValue(const std::string &key, const std::string &name)
{
    if (m_readOnly)
        return Failure(SettingsError::WriteFailed);
    // A missing key or name still counts as success.
    if (auto k = m_keys.find(key); k != m_keys.end())
        k->second.erase(name);
    return {};
}

SettingsStatus MemorySettingsStore::deleteKey(const std::string &key)
{
    if (m_readOnly)
        return Failure(SettingsError::WriteFailed);
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        // Removes the key and every key below it: "a" removes "a" and "a/b" but not "ab". An empty
        // key clears the whole store.
        if (it->first == key || it->first.rfind(key + "/", 0) == 0 || key.empty())
            it = m_keys.erase(it);
        else
            ++it;
    }
    return {};
}

std::vector<std::string> MemorySettingsStore::subkeys(const std::string &key) const
{
    std::set<std::string> names;
    const std::string prefix = key.empty() ? "" : key + "/";
    for (const auto &[path, values] : m_keys) {
        // The size check skips the key itself. For "a" with the paths "a/b/c" and "a/d", this
        // yields "b" and "d", so a child known only through a deeper path is still listed. The set
        // removes duplicates and sorts.
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string rest = path.substr(prefix.size());
        names.insert(rest.substr(0, rest.find('/')));
    }
    return {names.begin(), names.end()};
}

std::vector<std::string> MemorySettingsStore::valueNames(const std::string &key) const
{
    std::vector<std::string> names;
    // An unknown key gives an empty list.
    if (auto k = m_keys.find(key); k != m_keys.end())
        for (const auto &[name, value] : k->second)
            names.push_back(name);
    return names;
}

} // namespace lumarind
