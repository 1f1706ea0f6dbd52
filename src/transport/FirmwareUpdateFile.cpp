/*
 * Parses a hexadecimal firmware image as a stream. The caller feeds chunks to Reader::feed, which
 * fills image_ line by line and stops at the first refusal or once kLines lines are read, and then
 * calls finish, which settles an unterminated last line and checks the line count. Read and
 * ReadFile both follow this feed-then-finish order. Only each line's first kHexCharacters digits
 * are stored, at byte line * kBlockBytes + column / 2.
 */
#include "transport/FirmwareUpdateFile.h"

#include <QFile>

namespace FirmwareUpdateFile {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

// The refusal text is kept for finish to report, and stopping makes feed ignore the rest of the
// input.
void Reader::refuse(const QString& why) {
    refusal_ = why;
    stopped_ = true;
}

void Reader::endLine() {
    // A blank line also has column 0 and is refused; the message counts lines from 1.
    if (column_ < kHexCharacters) {
        refuse(QStringLiteral("line %1 is shorter than %2 characters")
                   .arg(line_ + 1)
                   .arg(kHexCharacters));
        return;
    }
    ++line_;
    column_ = 0;
    // Reaching kLines stops the reader without a refusal, so anything after the last expected line
    // is never looked at.
    if (line_ == kLines)
        stopped_ = true;
}

bool Reader::feed(const char* data, qsizetype size) {
    for (qsizetype i = 0; i < size && !stopped_; ++i) {
        const char c = data[i];
        // afterCarriageReturn_ persists between calls, so a CR LF split across two chunks still
        // ends only one line, while a lone CR or lone LF each end a line.
        if (c == '\n' && afterCarriageReturn_) {
            afterCarriageReturn_ = false; // the LF of a CR LF
            continue;
        }
        afterCarriageReturn_ = c == '\r';
        if (c == '\r' || c == '\n') {
            endLine();
            continue;
        }
        // Characters past the first kHexCharacters are counted but not checked, so any trailing
        // text on a line is accepted.
        if (column_ < kHexCharacters) {
            const int value = hexValue(c);
            if (value < 0) {
                refuse(QStringLiteral("line %1 holds a character that is not a hexadecimal digit")
                           .arg(line_ + 1));
                break;
            }
            uint8_t& byte =
                image_.bytes[static_cast<size_t>(line_ * FirmwareImage::kBlockBytes + column_ / 2)];
            // An even column sets the high nibble and clears the low one, and the next column ORs
            // in the low nibble: "A5" gives 0xA0 and then 0xA5.
            byte = static_cast<uint8_t>(column_ % 2 == 0 ? value << 4 : (byte | value));
        }
        ++column_;
    }
    return !stopped_;
}

// When the reader stopped early, the pending line is not closed. A refusal from feed takes
// precedence over the line-count message.
std::optional<FirmwareImage> Reader::finish(QString* refusal) {
    // A last line without its line end still counts.
    if (!stopped_ && column_ > 0)
        endLine();
    if (refusal_.isEmpty() && line_ < kLines)
        refusal_ = QStringLiteral("the file has fewer than %1 lines").arg(kLines);
    if (!refusal_.isEmpty()) {
        if (refusal)
            *refusal = refusal_;
        return std::nullopt;
    }
    return image_;
}

std::optional<FirmwareImage> Read(const QByteArray& bytes, QString* refusal) {
    Reader reader;
    // The feed result is not needed, because finish reports any refusal.
    reader.feed(bytes.constData(), bytes.size());
    return reader.finish(refusal);
}

std::optional<FirmwareImage> ReadFile(const QString& path, QString* refusal) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (refusal)
            *refusal = QStringLiteral("the file cannot be opened");
        return std::nullopt;
    }
    Reader reader;
    char buffer[16384];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0) {
            if (refusal)
                *refusal = QStringLiteral("the file cannot be read");
            return std::nullopt;
        }
        // Reading stops at end of file or once feed returns false, so the rest of the file is not
        // read after a refusal or after kLines lines.
        if (n == 0 || !reader.feed(buffer, n))
            break;
    }
    return reader.finish(refusal);
}

} // namespace FirmwareUpdateFile
