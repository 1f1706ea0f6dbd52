#pragma once
// The environment as it was when the object was made, looked up by name in any letter case.
// Of several variables whose names differ only in case, the first one counts.
#include <QHash>
#include <QString>

class clsEnvironmentVariables {
public:
    clsEnvironmentVariables();
    // The value, or "" when there is no such variable.
    QString GetEnvVar(const QString& name) const;

private:
    QHash<QString, QString> m_Variables; // upper-cased name -> value
};
