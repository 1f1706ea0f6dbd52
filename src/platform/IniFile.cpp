/*
 * Keeps an INI file in memory as a list of lines, each holding its original bytes and line end
 * plus a kind, name and value decoded with the chosen encoding. setBytes splits bytes into lines
 * through parseLine, bytes joins them back, and load and save wrap those two around a file.
 * Lookups fold names and scan the list: findSection finds a header, sectionEnd the next header,
 * and findKey a key between them. setValue and the removals change only the lines they touch, so
 * every other line is written back as it was read. The IniFile functions load, change and save a
 * fresh document on each call.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Windows-1252 bytes 0x80..0x9F; the unassigned ones keep their own code.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Reverse of the table lookup. ASCII and 0xA0..0xFF map to themselves, and 0x80..0x9F or any
// higher code point maps only when it is listed in kHighTable. Anything else gives -1, e.g. U+20AC
// matches kHighTable[0] and gives 0x80.
int windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHighTable[i] == c)
            return 0x80 + i;
    return -1;
}

// Only space and tab count as blanks; other whitespace stays part of names and values.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Strips both ends and leaves inner blanks alone; an all-blank string gives an empty one.
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// Comparison key for a looked-up name, built the same way as Line::folded.
QString fold(const QString& name) {
    return trimBlanks(name).toCaseFolded();
}

bool hasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

const QByteArray kCrLf("\r\n");
// Recognised only at the very start of UTF-8 data and kept in bom_ so bytes() writes it back.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

} // namespace

namespace TextCodec {

QString decodeWindows1252(const QByteArray& bytes) {
    QString out;
    // Each byte becomes exactly one UTF-16 unit, so the output has as many units as there are
    // input bytes.
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(b >= 0x80 && b <= 0x9F ? QChar(kHighTable[b - 0x80]) : QChar(char16_t(b)));
    }
    return out;
}

QByteArray encodeWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    // Walks code points, so a surrogate pair is one character and becomes a single '?'.
    for (char32_t c : text.toUcs4()) {
        const int b = windows1252Byte(c);
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

// True when encodeWindows1252 would substitute nothing; empty text gives true.
bool canEncodeWindows1252(const QString& text) {
    for (char32_t c : text.toUcs4())
        if (windows1252Byte(c) < 0)
            return false;
    return true;
}

QString decode(const QByteArray& bytes, IniEncoding encoding) {
    // Every encoding other than Windows1252 is treated as UTF-8.
    return encoding == IniEncoding::Windows1252 ? decodeWindows1252(bytes)
                                                : QString::fromUtf8(bytes);
}

QByteArray encode(const QString& text, IniEncoding encoding) {
    return encoding == IniEncoding::Windows1252 ? encodeWindows1252(text) : text.toUtf8();
}

} // namespace TextCodec

IniDocument::IniDocument(IniEncoding encoding) : encoding_(encoding) {}

bool IniDocument::load(const QString& path) {
    // Cleared first so a successful load leaves no earlier error behind.
    errorString_.clear();
    QFile f(path);
    if (!f.exists()) {
        // A missing file is an empty document, so a first write can create it.
        setBytes({});
        return true;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        errorString_ = f.errorString();
        return false;
    }
    const QByteArray data = f.readAll();
    // readAll can stop partway; the device error tells a short read from a complete one.
    if (f.error() != QFileDevice::NoError) {
        errorString_ = f.errorString();
        return false;
    }
    setBytes(data);
    return true;
}

bool IniDocument::save(const QString& path) {
    errorString_.clear();
    // QSaveFile writes to a temporary file and replaces path only on commit; a short write or a
    // failed commit leaves the old file in place.
    QSaveFile f(path);
    const QByteArray data = bytes();
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        errorString_ = f.errorString();
        return false;
    }
    return true;
}

// Splits only on LF: a CR just before it joins the line end, and any other CR stays in raw. Data
// ending in LF adds no empty line, while trailing bytes without LF form a last line with an empty
// eol. Example: "a\r\nb" gives raw "a" with CR LF, then raw "b" with "".
void IniDocument::setBytes(const QByteArray& data) {
    lines_.clear();
    bom_.clear();
    qsizetype pos = 0;
    // In Windows-1252 mode the same bytes stay as text of the first line.
    if (encoding_ == IniEncoding::Utf8 && data.startsWith(kUtf8Bom)) {
        bom_ = kUtf8Bom;
        pos = kUtf8Bom.size();
    }
    while (pos < data.size()) {
        qsizetype nl = data.indexOf('\n', pos);
        QByteArray raw, eol;
        if (nl < 0) {
            raw = data.mid(pos);
            pos = data.size();
        } else {
            raw = data.mid(pos, nl - pos);
            eol = "\n";
            if (raw.endsWith('\r')) {
                raw.chop(1);
                eol = kCrLf;
            }
            pos = nl + 1;
        }
        lines_.push_back(parseLine(raw, eol));
    }
}

// BOM followed by each line's raw bytes and end, so bytes() after setBytes returns the input
// unchanged.
QByteArray IniDocument::bytes() const {
    QByteArray out = bom_;
    for (const Line& l : lines_) {
        out += l.raw;
        out += l.eol;
    }
    return out;
}

// After trimming, "[" starts a section whose name runs to the first "]" or the line end, and ";"
// starts a comment. A line with "=" and a non-blank name before it is a key. Everything else,
// blank lines included, is Other with an empty name.
IniDocument::Line IniDocument::parseLine(const QByteArray& raw, const QByteArray& eol) const {
    Line l;
    l.raw = raw;
    l.eol = eol;
    const QString text = trimBlanks(TextCodec::decode(raw, encoding_));
    if (text.startsWith(QLatin1Char('['))) {
        qsizetype close = text.indexOf(QLatin1Char(']'));
        l.kind = Kind::Section;
        // "[ Main ] x" gives "Main", and so does "[Main" without a closing bracket.
        l.name = trimBlanks(close < 0 ? text.mid(1) : text.mid(1, close - 1));
    } else if (!text.startsWith(QLatin1Char(';'))) {
        qsizetype eq = text.indexOf(QLatin1Char('='));
        // A leading "=" gives no key. The value keeps everything after the first "=", including
        // any further "=".
        if (eq > 0) {
            l.name = trimBlanks(text.left(eq));
            if (!l.name.isEmpty()) {
                l.kind = Kind::Key;
                l.value = trimBlanks(text.mid(eq + 1));
            }
        }
    }
    // Other lines fold an empty name; findSection and findKey also check the kind, so these never
    // match.
    l.folded = l.name.toCaseFolded();
    return l;
}

IniDocument::Line IniDocument::makeLine(const QString& text) const {
    // Every new line ends with CR LF and goes through parseLine, so it is classified by the same
    // rules as read lines.
    return parseLine(TextCodec::encode(text, encoding_), kCrLf);
}

// The first matching header wins, so lookups never reach a later section with the same name.
int IniDocument::findSection(const QString& folded) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && lines_[i].folded == folded)
            return int(i);
    return -1;
}

// Returns the next header's index or lines_.size(); header+1 up to that index is the section body.
int IniDocument::sectionEnd(int header) const {
    size_t i = size_t(header) + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section)
        ++i;
    return int(i);
}

int IniDocument::findKey(int header, const QString& folded) const {
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (lines_[size_t(i)].kind == Kind::Key && lines_[size_t(i)].folded == folded)
            return i;
    return -1;
}

QString IniDocument::value(const QString& section, const QString& key,
                           const QString& defaultValue) const {
    const int s = findSection(fold(section));
    const int k = s < 0 ? -1 : findKey(s, fold(key));
    if (k < 0)
        return defaultValue;
    // Quotes are removed only when the first and last characters are the same quote: "'abc'" gives
    // abc, "\"abc'" stays as it is, and "\"\"" gives an empty string.
    QString v = lines_[size_t(k)].value;
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool IniDocument::contains(const QString& section, const QString& key) const {
    const int s = findSection(fold(section));
    return s >= 0 && findKey(s, fold(key)) >= 0;
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    const QString sec = trimBlanks(section);
    const QString k = trimBlanks(key);
    // Names are checked trimmed but line breaks on the raw inputs. A name parseLine would read
    // back differently is refused: "]" in a section, "=" in a key, or a key starting with "[" or
    // ";".
    if (sec.isEmpty() || k.isEmpty() || hasLineBreak(section) || hasLineBreak(key) ||
        hasLineBreak(value) || sec.contains(QLatin1Char(']')) || k.contains(QLatin1Char('=')) ||
        k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')))
        return false;

    // Built before the search, so each branch stores the same line. A replaced key takes the given
    // spelling and loses its old spacing.
    const Line keyLine = makeLine(k + QLatin1Char('=') + value);
    // A last line without its end gets one before anything follows it.
    auto endPrevious = [this](int index) {
        if (index >= 0 && lines_[size_t(index)].eol.isEmpty())
            lines_[size_t(index)].eol = kCrLf;
    };

    const int s = findSection(sec.toCaseFolded());
    if (s < 0) {
        // A missing section is appended at the end of the file, with its first key right after the
        // header.
        endPrevious(int(lines_.size()) - 1);
        lines_.push_back(makeLine(QLatin1Char('[') + sec + QLatin1Char(']')));
        lines_.push_back(keyLine);
        return true;
    }
    const int existing = findKey(s, k.toCaseFolded());
    if (existing >= 0) {
        // Keeps the key's position; the line now ends with CR LF even if it was the last line
        // without an end.
        lines_[size_t(existing)] = keyLine;
        return true;
    }
    // After the section's last line that is not blank, so blank separators stay in front of
    // the next section.
    int last = s;
    const int end = sectionEnd(s);
    // Comment lines count as not blank; a body of only blank lines leaves last at the header, so
    // the key goes directly beneath it.
    for (int i = s + 1; i < end; ++i)
        if (!trimBlanks(TextCodec::decode(lines_[size_t(i)].raw, encoding_)).isEmpty())
            last = i;
    endPrevious(last);
    lines_.insert(lines_.begin() + last + 1, keyLine);
    return true;
}

bool IniDocument::removeKey(const QString& section, const QString& key) {
    const int s = findSection(fold(section));
    const int k = s < 0 ? -1 : findKey(s, fold(key));
    if (k < 0)
        return false;
    // Only the first matching line goes; a later duplicate in the same section is found on the
    // next call.
    lines_.erase(lines_.begin() + k);
    return true;
}

bool IniDocument::removeSection(const QString& section) {
    const int s = findSection(fold(section));
    if (s < 0)
        return false;
    // Erases the header and its body up to the next header; a later section with the same name
    // stays.
    lines_.erase(lines_.begin() + s, lines_.begin() + sectionEnd(s));
    return true;
}

QStringList IniDocument::sections() const {
    // seen holds folded names, so names differing only in case are listed once, with their first
    // spelling.
    QStringList out, seen;
    for (const Line& l : lines_)
        if (l.kind == Kind::Section && !seen.contains(l.folded)) {
            seen << l.folded;
            out << l.name;
        }
    return out;
}

QStringList IniDocument::keys(const QString& section) const {
    QStringList out, seen;
    // Keys come only from the first matching section.
    const int s = findSection(fold(section));
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        const Line& l = lines_[size_t(i)];
        if (l.kind == Kind::Key && !seen.contains(l.folded)) {
            seen << l.folded;
            out << l.name;
        }
    }
    return out;
}

namespace IniFile {

QString readProfileString(const QString& section, const QString& key, const QString& defaultValue,
                          const QString& path, IniEncoding encoding) {
    IniDocument doc(encoding);
    // An unreadable file yields the default, just as a missing key does.
    if (!doc.load(path))
        return defaultValue;
    return doc.value(section, key, defaultValue);
}

bool writeProfileString(const QString& section, const QString& key, const QString& value,
                        const QString& path, IniEncoding encoding) {
    // A refused setValue skips save, so the file stays untouched.
    IniDocument doc(encoding);
    // An unreadable file is never overwritten with a file holding only the one key.
    return doc.load(path) && doc.setValue(section, key, value) && doc.save(path);
}

QStringList sectionNames(const QString& path, IniEncoding encoding) {
    IniDocument doc(encoding);
    // A failed load leaves the new document empty, so an unreadable file gives an empty list.
    doc.load(path);
    return doc.sections();
}

} // namespace IniFile
