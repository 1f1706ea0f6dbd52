/*
 * Splits the update site's text files into lines and reads from them the firmware names and the
 * program version. Lines is the first step for both readers. FirmwareListNames filters names
 * through IsPlainFileName, and ReadVersion parses the first three lines as whole numbers. IsNewer
 * then compares two versions through ProgramVersion::number.
 */
#include "services/WebUpdateFiles.h"

#include <QSet>
#include <QStringDecoder>

namespace WebUpdateFiles {

QList<QByteArray> Lines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        // An empty line between two line ends counts, so "a\r\rb" gives "a", "", "b". A final "\n"
        // adds no empty line.
        lines.append(bytes.mid(start, i - start));
        // A CR directly followed by LF is one line end: the LF is skipped here.
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // The bound is in UTF-8 bytes, not characters: 100 two-byte letters make 200 bytes and pass.
    if (name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name) {
        // Other_Control covers the C0 and C1 control characters, NUL included.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QStringList FirmwareListNames(const QByteArray& bytes) {
    QStringList names;
    QSet<QString> seen;
    for (const QByteArray& line : Lines(bytes)) {
        // A fresh decoder for each line, so invalid UTF-8 drops only the line it is in.
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString name = decoder(line);
        if (decoder.hasError())
            continue;
        name = name.trimmed();
        // Duplicates are compared after trimming and with case kept, so "A.bin" and "a.bin" are
        // both listed.
        if (name.isEmpty() || !IsPlainFileName(name) || seen.contains(name))
            continue;
        seen.insert(name);
        names.append(name);
    }
    return names;
}

namespace {

std::optional<int64_t> wholeNumber(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    // At most 9 digits keeps the value at or below 999999999, so the sum cannot overflow. A sign
    // or an inner blank fails the digit test.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    int64_t value = 0;
    for (const char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<ProgramVersion> ReadVersion(const QByteArray& bytes) {
    const QList<QByteArray> lines = Lines(bytes);
    // Lines after the third are ignored.
    if (lines.size() < 3)
        return std::nullopt;
    ProgramVersion v;
    int64_t* parts[] = {&v.major, &v.minor, &v.revision};
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        const auto n = wholeNumber(lines[i]);
        if (!n)
            return std::nullopt;
        *parts[i] = *n;
        // The text keeps leading zeros as the file has them: "01", "2", "3" give the text "01.2.3"
        // and the number 1020003.
        texts << QString::fromLatin1(lines[i].trimmed());
    }
    v.text = texts.join(QLatin1Char('.'));
    return v;
}

ProgramVersion RunningVersion() {
    ProgramVersion v;
    v.major = BRENNOMAT_VERSION_MAJOR;
    v.minor = BRENNOMAT_VERSION_MINOR;
    v.revision = BRENNOMAT_VERSION_PATCH;
    v.text = QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
    return v;
}

bool IsNewer(const ProgramVersion& site, const ProgramVersion& running) {
    // Minor values of 100 or more overlap the major: 1.100.0 and 2.0.0 both give 2000000, so
    // neither counts as newer than the other.
    return site.number() > running.number();
}

} // namespace WebUpdateFiles
