#pragma once
// INI profile files with the rules the program's files were always read and written by:
// section and key names match without regard to letter case or surrounding blanks, a value
// comes back trimmed and with one enclosing pair of quotes removed, a write replaces its one
// key where it stands (a new key goes to the end of its section, a new section to the end of
// the file) and leaves every other line byte for byte. Lines are written with CR LF; LF or
// CR LF are read. A value containing CR or LF is refused. Files are replaced through QSaveFile,
// so a failed write never leaves half a file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Set-up and group files are exchanged with Windows installations (Windows-1252); our own
// preferences and settings are UTF-8.
enum class IniEncoding { Windows1252, Utf8 };

namespace TextCodec {
// Every byte maps to one character and back (the five unassigned bytes 0x81, 0x8D, 0x8F, 0x90,
// 0x9D to the control characters of the same code), so a file round-trips unchanged.
QString decodeWindows1252(const QByteArray& bytes);
// A character the code page lacks becomes "?", as the system's ANSI conversion does.
QByteArray encodeWindows1252(const QString& text);
bool canEncodeWindows1252(const QString& text);

QString decode(const QByteArray& bytes, IniEncoding encoding);
QByteArray encode(const QString& text, IniEncoding encoding);
} // namespace TextCodec

// One INI file in memory: load once, many reads and writes, save once.
class IniDocument {
public:
    explicit IniDocument(IniEncoding encoding = IniEncoding::Utf8);

    // A missing file loads as an empty document (true); an unreadable one gives false.
    bool load(const QString& path);
    bool save(const QString& path);
    void setBytes(const QByteArray& bytes);
    QByteArray bytes() const;

    // The trimmed value without one enclosing pair of quotes; `defaultValue` when the section
    // or key is missing.
    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const;
    bool contains(const QString& section, const QString& key) const;
    // False (nothing changed) for a value with CR or LF, or a name the format cannot hold.
    bool setValue(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    bool removeSection(const QString& section);

    // Names as spelled in the file, first occurrence only, in file order.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    IniEncoding encoding() const { return encoding_; }
    QString errorString() const { return errorString_; }

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray raw; // the line's bytes without its end
        QByteArray eol; // "\r\n", "\n" or "" (last line without an end)
        Kind kind = Kind::Other;
        QString name;   // section or key as spelled, trimmed
        QString folded; // name for comparison
        QString value;  // key lines: trimmed value as stored
    };

    Line parseLine(const QByteArray& raw, const QByteArray& eol) const;
    Line makeLine(const QString& text) const;
    int findSection(const QString& folded) const;
    int sectionEnd(int header) const;
    int findKey(int header, const QString& folded) const;

    IniEncoding encoding_;
    QByteArray bom_;
    std::vector<Line> lines_;
    QString errorString_;
};

// One key at a time over a path, as the program's readers and writers were built.
namespace IniFile {
QString readProfileString(const QString& section, const QString& key, const QString& defaultValue,
                          const QString& path, IniEncoding encoding);
bool writeProfileString(const QString& section, const QString& key, const QString& value,
                        const QString& path, IniEncoding encoding);
QStringList sectionNames(const QString& path, IniEncoding encoding);
} // namespace IniFile
