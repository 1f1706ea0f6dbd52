// clsSensor: registers 0 to 1023 of the image as a register list ("*.bin", text), as an HTML
// table for the diagnostic mail, and as a raw image of 2048 bytes. All three are for diagnosis.
#include "sensor/clsSensor.h"

#include "platform/Numbers.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Only registers 0 to 1023 go into the list, the table and the raw file. Registers from 1024 up,
// including the user-curve area, are never written or read by these files.
constexpr int kListedRegisters = 1024;
constexpr int kRawImageBytes = 2 * kListedRegisters;
const QString kCrLf = QStringLiteral("\r\n");

// A number as the list prints it: a blank in place of the sign when not negative, one blank
// after.
QByteArray listNumber(int n) {
    // 5 prints as " 5 " and -3 as "-3 ". A list line for register 7 holding -1 is therefore " 7 -1
    // \r\n".
    return (n >= 0 ? QByteArray(" ") : QByteArray()) + QByteArray::number(n) + ' ';
}

QString cellStart(const char* cls) {
    return QStringLiteral("<td class=\"") + QLatin1String(cls) + QStringLiteral("\"> ");
}

// Splits the list into numbers at blanks, tabs, commas and line ends.
class ListTokens {
public:
    explicit ListTokens(QIODevice& in) : in_(in) {}
    // Runs of separators are skipped. At end of input, a pending token is returned, and nullopt is
    // returned only when nothing is left.
    std::optional<QByteArray> next() {
        QByteArray token;
        char c;
        while (in_.getChar(&c)) {
            if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') {
                if (!token.isEmpty())
                    return token;
                continue;
            }
            token += c;
        }
        if (token.isEmpty())
            return std::nullopt;
        return token;
    }

private:
    QIODevice& in_;
};

// The bounds -32768..32767 make the list hold signed values. A missing token, or one that
// parseInteger rejects for these bounds, gives nullopt, which fails the whole read.
std::optional<int16_t> listValue(const std::optional<QByteArray>& token) {
    if (!token)
        return std::nullopt;
    const std::optional<int64_t> v =
        Numbers::parseInteger(QString::fromLatin1(*token), -32768, 32767);
    if (!v)
        return std::nullopt;
    return int16_t(*v);
}

} // namespace

// A final ".cfg", in any case, in the last path component is replaced, so "dir/a.CFG" gives
// "dir/a.bin". Any other name gets ".bin" appended, so "dir/a.txt" gives "dir/a.txt.bin".
QString clsSensor::RegisterListPath(const QString& setupFilePath) {
    const qsizetype slash = std::max(setupFilePath.lastIndexOf(QLatin1Char('/')),
                                     setupFilePath.lastIndexOf(QLatin1Char('\\')));
    const QString name = setupFilePath.mid(slash + 1);
    if (name.endsWith(QLatin1String(".cfg"), Qt::CaseInsensitive))
        return setupFilePath.left(setupFilePath.size() - 4) + QStringLiteral(".bin");
    return setupFilePath + QStringLiteral(".bin");
}

// Four upper-case hex digits of the unsigned word, then a blank: -1 gives "0xFFFF ".
QString clsSensor::FormatHexCell(int16_t word) {
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(uint16_t(word), 4, 16, QLatin1Char('0')).toUpper() +
           QLatin1Char(' ');
}

// Reads the image as it stands without encoding first, so a caller wanting current record values
// must call EncodeRawData before this. The list goes to out, and the HTML table, 64 rows of 16
// cells each led by its row address, is returned. The result of out.write is not checked.
QString clsSensor::WriteBinConfig(QIODevice& out) const {
    QString table = QStringLiteral("<table  class=\"sTable\"  style=\"width: 100%\" > ") + kCrLf;
    table += QStringLiteral("<tr>") + kCrLf;
    table += cellStart("sCorner") + QStringLiteral("Addr</td>") + kCrLf;
    for (int i = 0; i < 16; ++i)
        table += cellStart("sHeader") + QStringLiteral("0x000") + QString::number(i, 16).toUpper() +
                 QStringLiteral("</td>") + kCrLf;
    table += QStringLiteral("</tr>") + kCrLf;

    QByteArray list;
    list.reserve(kListedRegisters * 16);
    for (int n = 0; n < kListedRegisters; ++n) {
        const int16_t value = RegisterImage[size_t(n)];
        if (n % 16 == 0) {
            table += QStringLiteral("<tr>") + kCrLf;
            table +=
                cellStart("sCHeader") + FormatHexCell(int16_t(n)) + QStringLiteral("</td>") + kCrLf;
        }
        table += cellStart("sData") + FormatHexCell(value) + QStringLiteral("</td>") + kCrLf;
        if (n % 16 == 15)
            table += QStringLiteral("</tr>") + kCrLf;
        list += listNumber(n) + listNumber(value) + "\r\n";
    }
    table += QStringLiteral("</table>") + kCrLf;
    out.write(list);
    return table;
}

// Encodes the record first, then writes to the derived ".bin" path. QSaveFile replaces the target
// only when commit succeeds, and the HTML table is discarded.
bool clsSensor::WriteSensorFileAsBIN(const QString& Fname) {
    EncodeRawData();
    QSaveFile file(RegisterListPath(Fname));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    WriteBinConfig(file);
    return file.commit();
}

// Opens Fname as given, without RegisterListPath. It needs the pairs 0..1023 in order. Values are
// staged, so any bad, missing or out-of-order pair returns false with the image untouched. Text
// after the 1024th pair is ignored.
bool clsSensor::ReadSensorFileasBIN(const QString& Fname) {
    QFile file(Fname);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ListTokens tokens(file);
    std::array<int16_t, kListedRegisters> values{};
    for (int i = 0; i < kListedRegisters; ++i) {
        const std::optional<int16_t> number = listValue(tokens.next());
        const std::optional<int16_t> value = listValue(tokens.next());
        if (!number || *number != i || !value)
            return false;
        values[size_t(i)] = *value;
    }
    std::copy(values.begin(), values.end(), RegisterImage.begin());
    DecodeRawData();
    return true;
}

bool clsSensor::ReadSensorFile(const QString& Fname) {
    QFile file(Fname);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Bytes past 2048 are ignored, and a shorter file fails before the image changes. Each
    // register is stored low byte first.
    const QByteArray bytes = file.read(kRawImageBytes);
    if (bytes.size() != kRawImageBytes)
        return false;
    for (int n = 0; n < kListedRegisters; ++n) {
        const auto low = uint8_t(bytes[2 * n]);
        const auto high = uint8_t(bytes[2 * n + 1]);
        RegisterImage[size_t(n)] = int16_t(uint16_t(low | (high << 8)));
    }
    DecodeRawData();
    return true;
}

// Encodes first so the file matches the record, then stores each register low byte first, the
// layout ReadSensorFile expects.
bool clsSensor::WriteSensorFile(const QString& Fname) {
    EncodeRawData();
    QByteArray bytes(kRawImageBytes, '\0');
    for (int n = 0; n < kListedRegisters; ++n) {
        const auto word = uint16_t(RegisterImage[size_t(n)]);
        bytes[2 * n] = char(word & 0xFF);
        bytes[2 * n + 1] = char(word >> 8);
    }
    QSaveFile file(Fname);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == kRawImageBytes && file.commit();
}
