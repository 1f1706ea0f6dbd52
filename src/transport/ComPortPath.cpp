/*
 * Resolves a COM port number to a device path, through ComPortMap when its header is available at
 * build time and otherwise through the BRENNOMAT_COMPORTS environment variable.
 */
#include "transport/ComPortPath.h"

#if __has_include("platform/ComPortMap.h")
#include "platform/ComPortMap.h"
#define BRENNOMAT_HAVE_COMPORTMAP 1
#else
#include <QProcessEnvironment>
#include <QStringList>
#endif

namespace ComPortPath {

QString devicePath(short number) {
#ifdef BRENNOMAT_HAVE_COMPORTMAP
    return ComPortMap::instance().devicePath(number);
#else
    // "5=/dev/pts/3;6=/dev/pts/7"
    const QString entries = qEnvironmentVariable("BRENNOMAT_COMPORTS");
    // Entries are split on ';' and parsed as number=path; eq > 0 requires text before '='. The
    // first matching entry wins.
    for (const QString& entry : entries.split(u';', Qt::SkipEmptyParts)) {
        const int eq = entry.indexOf(u'=');
        if (eq > 0 && entry.left(eq).trimmed().toInt() == number)
            return entry.mid(eq + 1).trimmed();
    }
    return {};
#endif
}

} // namespace ComPortPath
