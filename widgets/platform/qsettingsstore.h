#pragma once

#include "core/platform/settingsstore.h"

#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

namespace lumarind {

/// A SettingsStore kept in an INI file through QSettings. Numbers are stored as decimal
/// text, strings as text and binary values as byte arrays; a read of the wrong type answers
/// nullopt. Every write is flushed at once, so a failure to write is reported by its call.
/// Key paths use "/" between subkeys; names may not contain "/" or "\".
class QSettingsStore final : public SettingsStore {
public:
    /// Organisation folder and the two programs' file names: each program keeps its own
    /// file, so that both can run on one machine without touching each other's values.
    static constexpr const char *kOrganisation = "Lumarind";
    static constexpr const char *kDesktopApplication = "Desktop";
    static constexpr const char *kDeviceApplication = "Device";

    /// The per-user store of one program (an INI file in the user's configuration folder).
    QSettingsStore(const QString &organisation, const QString &application);
    /// A store in the given INI file (tests, portable installs).
    explicit QSettingsStore(const QString &iniFile);
    ~QSettingsStore() override;

    static std::unique_ptr<QSettingsStore> forDesktop();
    static std::unique_ptr<QSettingsStore> forDevice();

    /// The file the values live in.
    QString fileName() const;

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

private:
    SettingsStatus flushed();
    std::optional<QVariant> valueOf(const std::string &key, const std::string &name) const;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace lumarind
