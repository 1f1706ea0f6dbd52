/*
 * Copies the process environment once, at construction, into a map keyed by upper-cased names.
 * Lookups therefore ignore case and do not see later changes to the environment.
 */
#include "services/clsEnvironmentVariables.h"

#include <unistd.h>

extern char** environ;

clsEnvironmentVariables::clsEnvironmentVariables() {
    for (char** entry = environ; entry && *entry; ++entry) {
        const QString text = QString::fromLocal8Bit(*entry);
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        // An entry without "=", or one that starts with "=", is skipped.
        if (eq <= 0) // no name: nothing to look up by
            continue;
        const QString name = text.left(eq).toUpper();
        // The first entry for a name wins, and later ones are ignored.
        if (!m_Variables.contains(name))
            m_Variables.insert(name, text.mid(eq + 1));
    }
}

QString clsEnvironmentVariables::GetEnvVar(const QString& name) const {
    return m_Variables.value(name.toUpper());
}
