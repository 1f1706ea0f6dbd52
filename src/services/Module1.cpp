/*
 * Routines that need no window: padding of report columns, path tests, and time-stamped temporary
 * names built from Paths and Clock. It also removes old recording files, maps the five-entry baud
 * table both ways, and finds the documents folder.
 */
#include "services/Module1.h"

#include "platform/Clock.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Index 0 to 4 selects a rate here, and BaudRateToIndex searches the same order.
const int32_t kBaudRates[] = {9600, 19200, 38400, 57600, 115200};

// Resolves to the second, so two names built within one second are equal.
QString timeStamp() {
    return Clock::localNow().toString(QStringLiteral("_yyMMdd_HHmmss"));
}

} // namespace

namespace Module1 {

QString PadRight(const QString& text, short minLength) {
    // Never cuts: "Range" at 15 gains 10 blanks, and a 20-character text comes back whole.
    return text.size() >= minLength ? text : text.leftJustified(minLength, QLatin1Char(' '));
}

// Only "/" separates: "/a/b.txt" gives "/a", "/b.txt" gives "/", "b.txt" gives "".
QString FolderOfPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

bool FileExists(const QString& path) {
    // An existing file that cannot be opened for reading also gives false; the QFile closes when
    // it goes out of scope.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}

bool PathExists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString TempFileName() {
    return Paths::join(Paths::tempFolder(), Paths::kMakerFolder + timeStamp() + ".tmp");
}

QString TempBinFileName() {
    return Paths::join(Paths::tempFolder(), QStringLiteral("Brennomat") + timeStamp() + ".bin");
}

void DeleteTempFiles() {
    const QDir dir(Paths::tempFolder());
    const QStringList names =
        dir.entryList({Paths::kMakerFolder + QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        Paths::removeUnlessLocked(dir.filePath(name));
}

int32_t BaudIndexToRate(short index) {
    // Example: 2 gives 38400, 7 or -1 gives 9600.
    return index >= 0 && index < 5 ? kBaudRates[index] : 9600;
}

short BaudRateToIndex(int32_t rate) {
    for (short i = 0; i < 5; ++i)
        if (kBaudRates[i] == rate)
            return i;
    // An unlisted rate such as 14400 falls back to index 0.
    return 0;
}

QString GetDocumentsFolder() {
    const QString documents = Paths::userDocumentsFolder();
    if (documents.isEmpty())
        return QString();
    const QString folder = Paths::join(documents, Paths::kMakerFolder);
    // The whole path: a documents folder that does not exist yet is made too.
    if (!PathExists(folder))
        QDir().mkpath(folder);
    // mkpath's result is not checked, so the path is returned even when it was not made.
    return folder;
}

} // namespace Module1
