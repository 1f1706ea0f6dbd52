/*
 * Each call loads the INI file anew, reads or changes one section and, for a change, saves the
 * whole file back. Nothing is cached between calls, so two objects see each other's writes. The
 * section path comes from the company and application names, which the setters may change between
 * calls.
 */
#include "services/clsRegSettings.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace {

const QString kGenericCompany = QStringLiteral("Program Settings");
const QString kProductName = QStringLiteral("Brennomat");

// Values are stored in quotes, which the reader strips again, so blanks and quotes at either
// end of a value survive.
QString quoted(const QString& value) {
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

clsRegSettings::clsRegSettings() : m_Company(kGenericCompany), m_AppName(kProductName) {}

QString clsRegSettings::StoreFileName() {
    return Paths::join(Paths::configFolder(), QStringLiteral("settings.ini"));
}

void clsRegSettings::Company(const QString& value) {
    // The empty test comes before trimming, so an all-blank value passes it and is stored as "".
    m_Company = value.isEmpty() ? kGenericCompany : value.trimmed();
}

void clsRegSettings::AppName(const QString& value) {
    m_AppName = value.isEmpty() ? kProductName : value.trimmed();
}

QString clsRegSettings::BuildSettingsKeyPath(const QString& section) const {
    // With the defaults and section "Window" the path is "Software\Program
    // Settings\Brennomat\Window". An empty section gives the application's own key.
    QString path = QStringLiteral("Software\\") + m_Company + QLatin1Char('\\') + m_AppName;
    if (!section.isEmpty())
        path += QLatin1Char('\\') + section;
    return path;
}

bool clsRegSettings::SaveSetting(const QString& section, const QString& key,
                                 const QString& setting) {
    IniDocument doc(IniEncoding::Utf8);
    const QString file = StoreFileName();
    // Short-circuit order: a failed load or setValue stops before save, so the file is left as it
    // was.
    return doc.load(file) && doc.setValue(BuildSettingsKeyPath(section), key, quoted(setting)) &&
           doc.save(file);
}

QString clsRegSettings::GetSetting(const QString& section, const QString& key,
                                   const QString& defaultValue) const {
    IniDocument doc(IniEncoding::Utf8);
    // An unreadable file gives the caller's default, as a missing key does.
    if (!doc.load(StoreFileName()))
        return defaultValue;
    return doc.value(BuildSettingsKeyPath(section), key, defaultValue);
}

QList<QStringList> clsRegSettings::GetAllSettings(const QString& section) const {
    QList<QStringList> rows;
    IniDocument doc(IniEncoding::Utf8);
    if (!doc.load(StoreFileName()))
        return rows;
    const QString path = BuildSettingsKeyPath(section);
    // Rows follow the order of doc.keys. Each value comes back through the same reader as
    // GetSetting.
    for (const QString& name : doc.keys(path))
        rows.append({name, doc.value(path, name)});
    return rows;
}

bool clsRegSettings::DeleteSetting(const QString& section, const QString& key) {
    IniDocument doc(IniEncoding::Utf8);
    const QString file = StoreFileName();
    if (!doc.load(file))
        return false;
    // An empty key removes the whole section. When nothing was removed the file is not saved and
    // false comes back.
    const bool removed = key.isEmpty() ? doc.removeSection(BuildSettingsKeyPath(section))
                                       : doc.removeKey(BuildSettingsKeyPath(section), key);
    return removed && doc.save(file);
}
