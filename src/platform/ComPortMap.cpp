/*
 * Gives serial device keys COM numbers. Each lookup checks the overrides first: environment
 * entries, with in-process entries laid over them. It then calls ensureScanned, which runs the
 * scanner again once the last scan is a second old. A rescan that finds unnumbered keys reloads
 * the file and gives each key the lowest number that is neither remembered nor overridden. It then
 * saves the file. instance() returns a map placed with setInstance, or else a static one.
 */
#include "platform/ComPortMap.h"

#include "platform/Clock.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSerialPortInfo>
#include <QTextStream>
#include <algorithm>

namespace {

// A scan is reused for up to this many milliseconds of Clock::nowMs.
constexpr int64_t kScanValidMs = 1000;
const char* const kEnvOverrides = "BRENNOMAT_COMPORTS";
const QLatin1String kFileName("comports.map");

ComPortMap* placedMap = nullptr;

// Paths also match when both resolve to the same existing file; the isEmpty check stops two
// missing paths from matching through two empty canonical paths.
bool samePath(const QString& a, const QString& b) {
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// "ttyS2" before "ttyS10", so the first UARTs get the first numbers.
bool naturalLess(const QString& a, const QString& b) {
    // Runs of digits compare by value, so "ttyS2" < "ttyS10" because 2 < 10; other characters
    // compare one by one.
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            const qulonglong na = a.mid(i, ei - i).toULongLong();
            const qulonglong nb = b.mid(j, ej - j).toULongLong();
            if (na != nb)
                return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // When one string runs out first, it sorts first: "ttyS" comes before "ttyS0".
    return a.size() - i < b.size() - j;
}

// One "number=path" entry; false when it is not one.
bool parseEntry(const QString& text, int& number, QString& path) {
    const int eq = text.indexOf(QLatin1Char('='));
    // -1 (no '=') and 0 (as in "=path", with no number) are both rejected.
    if (eq <= 0)
        return false;
    bool ok = false;
    number = text.left(eq).trimmed().toInt(&ok);
    path = text.mid(eq + 1).trimmed();
    // The range check rejects 0, negative numbers and numbers above kMaxNumber.
    return ok && number >= ComPortMap::kMinNumber && number <= ComPortMap::kMaxNumber &&
           !path.isEmpty();
}

bool isSerialName(const QString& name) {
    for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM", "rfcomm"})
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

} // namespace

ComPortMap::ComPortMap(const QString& filePath, Scanner scanner)
    : m_filePath(filePath), m_scanner(scanner ? std::move(scanner) : Scanner(&scanSystem)) {
    load();
}

ComPortMap& ComPortMap::instance() {
    if (placedMap)
        return *placedMap;
    static ComPortMap map;
    return map;
}

void ComPortMap::setInstance(ComPortMap* map) {
    placedMap = map;
}

QString ComPortMap::defaultFilePath() {
    return Paths::join(Paths::configFolder(), kFileName);
}

QStringList ComPortMap::scanSystem() {
    // Stable names of USB adapters: /dev/serial/by-id/<name> -> /dev/ttyUSB0.
    QHash<QString, QString> byId;
    const QDir idDir(QStringLiteral("/dev/serial/by-id"));
    // Each link is resolved to its device; a link that resolves to nothing gives an empty path and
    // is skipped.
    for (const QFileInfo& link : idDir.entryInfoList(QDir::System | QDir::Files)) {
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty())
            byId.insert(target, link.absoluteFilePath());
    }
    QStringList keys;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (!isSerialName(info.portName()))
            continue;
        const QString location = info.systemLocation();
        const QString canonical = QFileInfo(location).canonicalFilePath();
        // The key is the by-id link when one resolves to this device, and otherwise the system
        // location.
        keys << byId.value(canonical.isEmpty() ? location : canonical, location);
    }
    keys.removeDuplicates();
    return keys;
}

QMap<int, QString> ComPortMap::overrides() const {
    QMap<int, QString> result;
    const QString env = qEnvironmentVariable(kEnvOverrides);
    // Malformed parts are skipped; for a number given twice, the later part wins because insert
    // replaces.
    for (const QString& part : env.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        int number = 0;
        QString path;
        if (parseEntry(part, number, path))
            result.insert(number, path);
    }
    // In-process entries replace environment entries that have the same number.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

QString ComPortMap::devicePath(int number) {
    const QMap<int, QString> over = overrides();
    // An override is returned without a scan, even when its device is absent.
    if (over.contains(number))
        return over.value(number);
    ensureScanned();
    return m_remembered.value(number);
}

int ComPortMap::comNumber(const QString& devicePath) {
    if (devicePath.isEmpty())
        return 0;
    const QMap<int, QString> over = overrides();
    // Overrides are searched in ascending number order, and the first match wins.
    for (auto it = over.cbegin(); it != over.cend(); ++it)
        if (samePath(it.value(), devicePath))
            return it.key();
    ensureScanned();
    for (auto it = m_remembered.cbegin(); it != m_remembered.cend(); ++it)
        if (!over.contains(it.key()) && samePath(it.value(), devicePath))
            return it.key();
    return 0;
}

bool ComPortMap::exists(int number) {
    const QMap<int, QString> over = overrides();
    if (over.contains(number))
        return QFileInfo::exists(over.value(number));
    ensureScanned();
    const auto it = m_remembered.constFind(number);
    // A remembered number counts only if its key was in the last scan.
    return it != m_remembered.cend() && m_present.contains(it.value());
}

QList<int> ComPortMap::numbers() {
    const QMap<int, QString> over = overrides();
    ensureScanned();
    QList<int> result;
    for (auto it = over.cbegin(); it != over.cend(); ++it)
        if (QFileInfo::exists(it.value()))
            result << it.key();
    for (auto it = m_remembered.cbegin(); it != m_remembered.cend(); ++it)
        if (!over.contains(it.key()) && m_present.contains(it.value()))
            result << it.key();
    // Override numbers and remembered numbers are gathered separately and interleave, so they are
    // sorted here.
    std::sort(result.begin(), result.end());
    return result;
}

void ComPortMap::addEntry(int number, const QString& devicePath) {
    // Out-of-range numbers and empty paths are ignored without notice.
    if (number >= kMinNumber && number <= kMaxNumber && !devicePath.isEmpty())
        m_entries.insert(number, devicePath);
}

void ComPortMap::removeEntry(int number) {
    m_entries.remove(number);
}

void ComPortMap::clearEntries() {
    m_entries.clear();
}

void ComPortMap::ensureScanned() {
    // The m_scanned check forces the first scan, which a manual clock near zero could otherwise
    // skip.
    if (!m_scanned || Clock::nowMs() - m_lastScanMs >= kScanValidMs)
        rescan();
}

void ComPortMap::rescan() {
    m_present = m_scanner();
    m_scanned = true;
    m_lastScanMs = Clock::nowMs();

    // Present keys without a number, in natural order, so ttyS2 is numbered before ttyS10.
    auto unnumbered = [this] {
        QStringList keys;
        for (const QString& key : m_present)
            if (!m_remembered.values().contains(key))
                keys << key;
        std::sort(keys.begin(), keys.end(), naturalLess);
        return keys;
    };
    // Nothing new was found, so the file is neither read nor written.
    if (unnumbered().isEmpty())
        return;

    // Another instance may have numbered devices meanwhile: take its numbers first.
    load();
    const QStringList fresh = unnumbered();
    if (fresh.isEmpty())
        return;
    const QMap<int, QString> over = overrides();
    // next carries over between keys. For example, with 1 and 2 remembered and 3 overridden, the
    // fresh keys get 4 and then 5.
    int next = kMinNumber;
    for (const QString& key : fresh) {
        while (next <= kMaxNumber && (m_remembered.contains(next) || over.contains(next)))
            ++next;
        // Once the numbers run out, the remaining keys stay unnumbered, and a later rescan tries
        // them again.
        if (next > kMaxNumber)
            break;
        m_remembered.insert(next, key);
    }
    save();
}

void ComPortMap::load() {
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Blank lines and '#' lines are skipped, which includes the header that save writes.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        int number = 0;
        QString path;
        if (!parseEntry(line, number, path))
            continue;
        // A number or path that is already known keeps its first mapping, so a reload never
        // changes numbers given in memory, and for duplicate lines the first one wins.
        if (!m_remembered.contains(number) && !m_remembered.values().contains(path))
            m_remembered.insert(number, path);
    }
}

bool ComPortMap::save() const {
    // Creates the config folder if it does not exist yet.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "# COM port numbers of this user's serial devices: number=device\n";
    for (auto it = m_remembered.cbegin(); it != m_remembered.cend(); ++it)
        out << it.key() << '=' << it.value() << '\n';
    out.flush();
    return file.commit();
}
