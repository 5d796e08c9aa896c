/*
 * Implements SettingsStore on an INI file through QSettings. fullKey joins a key path and a value
 * name and rejects names holding a slash or backslash. valueOf is shared by every read and answers
 * nullopt for an absent value. Each write or delete goes through flushed, which syncs to disk and
 * turns a QSettings error into WriteFailed.
 */
#include "widgets/platform/qsettingsstore.h"

#include <QSettings>
#include <QVariant>

namespace lumarind {

namespace {

bool validName(const std::string &name)
{
    // A slash would put the value under a deeper group and a backslash is a separator in QSettings
    // keys, so either would reach a different key.
    return !name.empty() && name.find_first_of("/\\") == std::string::npos;
}

/// The QSettings key of a value, or an empty string for a name that would leave its key.
QString fullKey(const std::string &key, const std::string &name)
{
    if (!validName(name))
        return {};
    // With key "Window" and name "Width" this gives "Window/Width"; an empty key puts the value at
    // the top level.
    return QString::fromStdString(key.empty() ? name : key + "/" + name);
}

std::vector<std::string> toStdList(const QStringList &list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(list.size()));
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

} // namespace

QSettingsStore::QSettingsStore(const QString &organisation, const QString &application)
    : m_settings(
          std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organisation, application))
{}

QSettingsStore::QSettingsStore(const QString &iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{}

QSettingsStore::~QSettingsStore() = default;

std::unique_ptr<QSettingsStore> QSettingsStore::forDesktop()
{
    return std::make_unique<QSettingsStore>(kOrganisation, kDesktopApplication);
}

std::unique_ptr<QSettingsStore> QSettingsStore::forDevice()
{
    return std::make_unique<QSettingsStore>(kOrganisation, kDeviceApplication);
}

QString QSettingsStore::fileName() const
{
    return m_settings->fileName();
}

SettingsStatus QSettingsStore::flushed()
{
    // sync both writes pending changes and rereads the file, and its result shows only through
    // status().
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        return Failure(SettingsError::WriteFailed);
    return {};
}

std::optional<QVariant> QSettingsStore::valueOf(const std::string &key, const std::string &name) const
{
    const QString k = fullKey(key, name);
    // contains is checked first because value() would give an empty QVariant for a missing key,
    // which could not be told from an empty stored value.
    if (k.isEmpty() || !m_settings->contains(k))
        return std::nullopt;
    return m_settings->value(k);
}

std::optional<uint32_t> QSettingsStore::readDword(const std::string &key, const std::string &name) const
{
    const std::optional<QVariant> value = valueOf(key, name);
    // Binary values are refused here so that a byte array is never read as a number. Stored text
    // "42" gives 42, while "abc" or a negative number fails toUInt and gives nullopt.
    if (!value || value->typeId() == QMetaType::QByteArray)
        return std::nullopt;
    bool ok = false;
    const uint number = value->toString().toUInt(&ok);
    return ok ? std::optional<uint32_t>(number) : std::nullopt;
}

std::optional<std::u16string> QSettingsStore::readString(const std::string &key,
                                                         const std::string &name) const
{
    const std::optional<QVariant> value = valueOf(key, name);
    // A byte array is not text; readBinary is the only reader that accepts it.
    if (!value || value->typeId() == QMetaType::QByteArray)
        return std::nullopt;
    // An INI list ("a, b") comes back as a list; join it as it was written.
    const QString text =
        value->typeId() == QMetaType::QStringList ? value->toStringList().join(u", ") : value->toString();
    return text.toStdU16String();
}

std::optional<std::vector<uint8_t>> QSettingsStore::readBinary(const std::string &key,
                                                               const std::string &name) const
{
    const std::optional<QVariant> value = valueOf(key, name);
    // Only a value that QSettings reads back as a byte array counts as binary, so text or numbers
    // give nullopt here.
    if (!value || value->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QByteArray bytes = value->toByteArray();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

SettingsStatus QSettingsStore::writeDword(const std::string &key, const std::string &name, uint32_t value)
{
    const QString k = fullKey(key, name);
    // A bad name or a read-only file fails before anything is set, so nothing is left unflushed in
    // memory.
    if (k.isEmpty() || !m_settings->isWritable())
        return Failure(SettingsError::WriteFailed);
    // Stored as decimal text, which readDword parses back with toUInt.
    m_settings->setValue(k, QString::number(value));
    return flushed();
}

SettingsStatus QSettingsStore::writeString(const std::string &key, const std::string &name,
                                           const std::u16string &value)
{
    const QString k = fullKey(key, name);
    if (k.isEmpty() || !m_settings->isWritable())
        return Failure(SettingsError::WriteFailed);
    m_settings->setValue(k, QString::fromStdU16String(value));
    return flushed();
}

SettingsStatus QSettingsStore::writeBinary(const std::string &key, const std::string &name,
                                           const std::vector<uint8_t> &value)
{
    const QString k = fullKey(key, name);
    if (k.isEmpty() || !m_settings->isWritable())
        return Failure(SettingsError::WriteFailed);
    m_settings->setValue(k,
                         QByteArray(reinterpret_cast<const char *>(value.data()), qsizetype(value.size())));
    return flushed();
}

SettingsStatus QSettingsStore::deleteValue(const std::string &key, const std::string &name)
{
    const QString k = fullKey(key, name);
    if (k.isEmpty())
        return Failure(SettingsError::WriteFailed);
    // Deleting a value that is not there succeeds without touching the file.
    if (!m_settings->contains(k))
        return {};
    m_settings->remove(k);
    return flushed();
}

SettingsStatus QSettingsStore::deleteKey(const std::string &key)
{
    // An empty key path removes every value and group in the file.
    if (key.empty())
        m_settings->clear();
    else
        m_settings->remove(QString::fromStdString(key));
    return flushed();
}

std::vector<std::string> QSettingsStore::subkeys(const std::string &key) const
{
    // The group is entered and left within the call; QSettings keeps one current group, so leaving
    // it open would prefix every later key.
    m_settings->beginGroup(QString::fromStdString(key));
    std::vector<std::string> out = toStdList(m_settings->childGroups());
    m_settings->endGroup();
    return out;
}

std::vector<std::string> QSettingsStore::valueNames(const std::string &key) const
{
    m_settings->beginGroup(QString::fromStdString(key));
    std::vector<std::string> out = toStdList(m_settings->childKeys());
    m_settings->endGroup();
    return out;
}

} // namespace lumarind
