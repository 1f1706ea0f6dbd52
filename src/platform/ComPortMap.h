#pragma once
// COM numbers for Linux serial devices. The program and its users speak of ports as "COM n";
// this map gives each serial device (/dev/ttyS*, ttyUSB*, ttyACM*, rfcomm*; keyed by its
// /dev/serial/by-id link where one exists, so a replugged adapter keeps its number) the lowest
// free number and remembers it in a small per-user file.
//
// Entries can be added on top of the remembered ones (a pseudo-terminal, a device the scan does
// not list), and they win over them:
//   - the environment variable BRENNOMAT_COMPORTS, e.g. "5=/dev/pts/3;6=/dev/pts/7";
//   - addEntry() in the running process (tests); these win over the environment.
// Used on the GUI thread only.
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class ComPortMap {
public:
    // Lists the serial devices present now, each by its key (by-id link or device path).
    using Scanner = std::function<QStringList()>;

    // `filePath` is where the numbers are remembered; an empty scanner scans the system.
    explicit ComPortMap(const QString& filePath = defaultFilePath(), Scanner scanner = {});

    // The map the program's ports use: the one put in place, else the program's own, created
    // on first use with the default file and the system scan.
    static ComPortMap& instance();
    // Puts `map` in place of the program's own (nullptr: the program's own again), so tests see
    // only the ports they make. The caller keeps `map` alive while it is in place.
    static void setInstance(ComPortMap* map);
    // The remembered numbers' file in the user's config folder.
    static QString defaultFilePath();
    // The system's serial devices present now (the default scanner).
    static QStringList scanSystem();

    // The device a number stands for; "" when the number is not mapped.
    QString devicePath(int number);
    // The number of a device (its key or any path naming the same device); 0 when it has none.
    int comNumber(const QString& devicePath);
    // True when the number is mapped and its device is present now.
    bool exists(int number);
    // The numbers of the devices present now, ascending.
    QList<int> numbers();

    // Entries of the running process; not remembered in the file.
    void addEntry(int number, const QString& devicePath);
    void removeEntry(int number);
    void clearEntries();

    // Scans the system now instead of relying on a recent scan.
    void rescan();
    QString filePath() const { return m_filePath; }

    // Numbers a COM port can have.
    static constexpr int kMinNumber = 1;
    static constexpr int kMaxNumber = 32767;

private:
    // The entries that win over the remembered ones: environment, then in-process on top.
    QMap<int, QString> overrides() const;
    void ensureScanned();
    void load();
    bool save() const;

    QString m_filePath;
    Scanner m_scanner;
    QMap<int, QString> m_remembered; // number -> device key
    QMap<int, QString> m_entries;    // added in-process
    QStringList m_present;           // keys found by the last scan
    int64_t m_lastScanMs = 0;
    bool m_scanned = false;
};
