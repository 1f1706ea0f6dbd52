#pragma once
// String settings under a company and application key, per user. Kept in a UTF-8 INI file of
// our own in the config folder, one section per key path ("Software\<company>\<app>\<section>").
// The value name "*" stands for the key's default value.
#include <QList>
#include <QString>
#include <QStringList>

class clsRegSettings {
public:
    clsRegSettings();

    QString Company() const { return m_Company; }
    void Company(const QString& value); // "" restores the generic name; blanks trimmed
    QString AppName() const { return m_AppName; }
    void AppName(const QString& value); // "" restores the product name; blanks trimmed

    bool SaveSetting(const QString& section, const QString& key, const QString& setting);
    QString GetSetting(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    // One row {name, value} per value of the section, in stored order; empty when none.
    QList<QStringList> GetAllSettings(const QString& section) const;
    // A key removes that value ("*" the default value); an empty key the section's whole key.
    bool DeleteSetting(const QString& section, const QString& key);

    // The file holding the settings.
    static QString StoreFileName();

private:
    QString BuildSettingsKeyPath(const QString& section) const;

    QString m_Company;
    QString m_AppName;
};
