// clsSensor: the set-up file ("*.cfg"), an INI file of the raw record fields keyed by field name,
// with the writing program's version and the notes text. Files are exchanged with Windows
// installations, so they are Windows-1252 with CR LF line ends and the readers keep the rules
// the profile functions there have always had.
#include "sensor/clsSensor.h"

#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "sensor/clsParameterDB.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kSystemSection = QStringLiteral("System");
const QString kParametersSection = QStringLiteral("Parameters");
const QString kNotesSection = QStringLiteral("Description");
// What a missing key reads as; a key holding this text counts as missing too.
const QString kMissing = QStringLiteral("NFG");
const QString kCrLf = QStringLiteral("\r\n");

constexpr int kValueBuffer = 49; // characters of a value that reach the reader
constexpr int kNotesKeys = 100;
constexpr int kNotesChunk = 32;

// One numeric key of section Parameters: the record field it carries and its width.
struct ParameterKey {
    const char* key;
    short parameter;  // the numbered parameter of the field (for the model's default)
    bool defaulted;   // a missing key takes the model's default instead of failing the read
    int readPosition; // order of reading (the model comes first)
    uint8_t SensorRecord::*byteField;
    int16_t SensorRecord::*wordField;
    int32_t SensorRecord::*longField;
};

constexpr ParameterKey byteKey(const char* key, short p, bool def, int read,
                               uint8_t SensorRecord::*f) {
    return {key, p, def, read, f, nullptr, nullptr};
}
constexpr ParameterKey wordKey(const char* key, short p, bool def, int read,
                               int16_t SensorRecord::*f) {
    return {key, p, def, read, nullptr, f, nullptr};
}
constexpr ParameterKey longKey(const char* key, short p, bool def, int read,
                               int32_t SensorRecord::*f) {
    return {key, p, def, read, nullptr, nullptr, f};
}

constexpr int kDescriptionWritePosition = 73; // index in kParameterKeys where the text goes

// The numeric keys in the order of writing; the description is written between CFCount and
// Out1Config.
constexpr ParameterKey kParameterKeys[] = {
    byteKey("FarRangeBoost", 0, true, 10, &SensorRecord::FarRangeBoost),
    byteKey("RTTmpCmp", 1, true, 11, &SensorRecord::RTTmpCmp),
    byteKey("PulseLimit", 2, true, 12, &SensorRecord::PulseLimit),
    byteKey("LimitMaxGain", 3, true, 13, &SensorRecord::LimitMaxGain),
    byteKey("SlfHeatOffset", 4, true, 14, &SensorRecord::SlfHeatOffset),
    wordKey("RTDistance", 5, true, 15, &SensorRecord::RTDistance),
    wordKey("RTRunningAverage", 6, true, 16, &SensorRecord::RTRunningAverage),
    byteKey("FastReply", 7, true, 4, &SensorRecord::FastReply),
    byteKey("MRMode", 8, true, 5, &SensorRecord::MRMode),
    wordKey("ProductID", 99, false, 1, &SensorRecord::ModelID),
    byteKey("AutoDrvCtl", 9, true, 2, &SensorRecord::AutoDrvCtl),
    byteKey("ShortMode", 10, true, 3, &SensorRecord::ShortMode),
    byteKey("LowPower", 11, false, 17, &SensorRecord::LowPower),
    byteKey("TeachButton", 12, false, 18, &SensorRecord::TeachButton),
    byteKey("TempComp", 13, false, 19, &SensorRecord::TempComp),
    byteKey("TempCompOffset", 14, true, 20, &SensorRecord::TempCompOffset),
    byteKey("RAMRefresh", 15, false, 21, &SensorRecord::RAMRefresh),
    byteKey("RunMode", 16, false, 22, &SensorRecord::RunMode),
    byteKey("LOSVoltage", 17, false, 23, &SensorRecord::LOSVoltage),
    byteKey("LOSCurrent", 18, false, 24, &SensorRecord::LOSCurrent),
    byteKey("VoltagePU", 19, false, 25, &SensorRecord::VoltagePU),
    byteKey("LOEVoltage", 20, false, 26, &SensorRecord::LOEVoltage),
    byteKey("CurrentPU", 21, false, 27, &SensorRecord::CurrentPU),
    byteKey("LOECurrent", 22, false, 28, &SensorRecord::LOECurrent),
    byteKey("OutputLimitingMode", 23, false, 29, &SensorRecord::OutputLimitingMode),
    byteKey("EliminationMode", 24, false, 30, &SensorRecord::EliminationMode),
    byteKey("FilteringMode", 25, false, 31, &SensorRecord::FilteringMode),
    byteKey("XYMatches", 26, false, 32, &SensorRecord::XYMatches),
    byteKey("XYSamples", 27, false, 33, &SensorRecord::XYSamples),
    byteKey("Measurements2Average", 28, false, 34, &SensorRecord::Measurements2Average),
    longKey("MeasurementInterval", 29, false, 35, &SensorRecord::MeasurementInterval),
    wordKey("TransmitPulses", 30, false, 36, &SensorRecord::TransmitPulses),
    wordKey("MinRange", 31, false, 37, &SensorRecord::MinRange),
    wordKey("MaxRange", 32, false, 38, &SensorRecord::MaxRange),
    wordKey("AnalogMinEndpoint", 33, false, 39, &SensorRecord::AnalogMinEndpoint),
    wordKey("AnalogMaxEndPoint", 34, false, 40, &SensorRecord::AnalogMaxEndPoint),
    wordKey("AnalogVMin", 35, false, 41, &SensorRecord::AnalogVMin),
    wordKey("AnalogVMax", 36, false, 42, &SensorRecord::AnalogVMax),
    wordKey("AnalogIMin", 37, false, 43, &SensorRecord::AnalogIMin),
    wordKey("AnalogIMax", 38, false, 44, &SensorRecord::AnalogIMax),
    wordKey("AnalogLOEDelay", 39, false, 45, &SensorRecord::AnalogLOEDelay),
    byteKey("LOSSwitch1", 40, false, 46, &SensorRecord::LOSSwitch1),
    byteKey("Switch1PwrUp", 41, false, 47, &SensorRecord::Switch1PwrUp),
    byteKey("Switch1WMode", 42, false, 48, &SensorRecord::Switch1WMode),
    byteKey("Switch1Polarity", 43, false, 49, &SensorRecord::Switch1Polarity),
    byteKey("LOESwitch1", 44, false, 50, &SensorRecord::LOESwitch1),
    wordKey("Switch1Setpoint", 45, false, 51, &SensorRecord::Switch1Setpoint),
    wordKey("Switch1Hysteresis_Setpoint2", 46, false, 52,
            &SensorRecord::Switch1Hysteresis_Setpoint2),
    wordKey("Switch1OnDelay", 47, false, 53, &SensorRecord::Switch1OnDelay),
    wordKey("Switch1OffDelay", 48, false, 54, &SensorRecord::Switch1OffDelay),
    wordKey("Switch1LOEDelay", 49, false, 55, &SensorRecord::Switch1LOEDelay),
    byteKey("LOSSwitch2", 50, false, 56, &SensorRecord::LOSSwitch2),
    byteKey("Switch2PwrUp", 51, false, 57, &SensorRecord::Switch2PwrUp),
    byteKey("Switch2WMode", 52, false, 58, &SensorRecord::Switch2WMode),
    byteKey("Switch2Polarity", 53, false, 59, &SensorRecord::Switch2Polarity),
    byteKey("LOESwitch2", 54, false, 60, &SensorRecord::LOESwitch2),
    wordKey("Switch2Setpoint", 55, false, 61, &SensorRecord::Switch2Setpoint),
    wordKey("Switch2Hysteresis_Setpoint2", 56, false, 62,
            &SensorRecord::Switch2Hysteresis_Setpoint2),
    wordKey("Switch2OnDelay", 57, false, 63, &SensorRecord::Switch2OnDelay),
    wordKey("Switch2OffDelay", 58, false, 64, &SensorRecord::Switch2OffDelay),
    wordKey("Switch2LOEDelay", 59, false, 65, &SensorRecord::Switch2LOEDelay),
    byteKey("MasterSlaveMode", 60, false, 66, &SensorRecord::MasterSlaveMode),
    byteKey("SlaveID", 61, false, 67, &SensorRecord::SlaveID),
    wordKey("SyncLossTime", 62, false, 68, &SensorRecord::SyncLossTime),
    byteKey("StartingGain", 63, false, 69, &SensorRecord::StartingGain),
    byteKey("EndingGainLimit", 64, false, 70, &SensorRecord::EndingGainLimit),
    wordKey("RingDownDelay", 65, false, 71, &SensorRecord::RingDownDelay),
    wordKey("BaseStep", 66, false, 72, &SensorRecord::BaseStep),
    wordKey("StepIncrement", 67, false, 73, &SensorRecord::StepIncrement),
    wordKey("SFMaxSlew", 68, false, 74, &SensorRecord::SFMaxSlew),
    wordKey("SFShift", 69, false, 75, &SensorRecord::SFShift),
    longKey("SlewLimit", 70, false, 76, &SensorRecord::SlewLimit),
    byteKey("CFCount", 71, false, 77, &SensorRecord::CFCount),
    // Description: written here, read last.
    byteKey("Out1Config", 91, true, 6, &SensorRecord::Out1Config),
    byteKey("Out2Config", 90, true, 7, &SensorRecord::Out2Config),
    byteKey("SIndicator", 96, true, 8, &SensorRecord::SIndicator),
    byteKey("RIndicator", 97, true, 9, &SensorRecord::RIndicator),
};
static_assert(std::size(kParameterKeys) == 77, "77 numeric keys and the description");

QString key(const ParameterKey& k) {
    return QString::fromLatin1(k.key);
}

// The text of a field as the file holds it: bytes unsigned, words and longs signed.
QString valueText(const SensorRecord& r, const ParameterKey& k) {
    if (k.byteField)
        return QString::number(unsigned(r.*k.byteField));
    if (k.wordField)
        return QString::number(int(r.*k.wordField));
    return QString::number(qint32(r.*k.longField));
}

// Blanks only, as the system trims (a tab stays part of the text).
QString trimSpaces(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// One value as the readers have always seen it: trimmed, at most 49 characters, "NFG" when the
// key is missing.
// A text that begins and ends with the same quote would lose that pair to every reader of the
// profile rules, ours included: written inside one more pair of quotes, it reads back as it was.
QString quotedForReaders(const QString& text) {
    if (text.size() >= 2 &&
        (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
        text.back() == text.front())
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

QString readIniString(const IniDocument& doc, const QString& section, const QString& key) {
    return trimSpaces(doc.value(section, key, kMissing).left(kValueBuffer));
}

// A stored number: a decimal (a fraction is rounded half to even) that fits 32 bits.
std::optional<qint32> storedNumber(const QString& text) {
    const std::optional<double> v = Numbers::parseDouble(text);
    if (!v)
        return std::nullopt;
    return Numbers::toInt32(*v);
}

enum class KeyRead { Stored, Missing, Bad };

KeyRead readKey(const IniDocument& doc, const ParameterKey& k, SensorRecord& r) {
    const QString text = readIniString(doc, kParametersSection, key(k));
    if (text == kMissing)
        return KeyRead::Missing;
    const std::optional<qint32> n = storedNumber(text);
    if (!n)
        return KeyRead::Bad;
    const auto bits = quint32(*n);
    if (k.byteField)
        r.*k.byteField = uint8_t(bits & 0xFFu);
    else if (k.wordField)
        r.*k.wordField = int16_t(uint16_t(bits & 0xFFFFu));
    else
        r.*k.longField = *n;
    return KeyRead::Stored;
}

// Notes lines end in CR LF; a lone CR or LF (text from an editor of this system) is a line end
// too, since a value can never hold one.
QString withCrLfLineEnds(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            out += kCrLf;
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += kCrLf;
        } else {
            out += c;
        }
    }
    return out;
}

// The values of keys Text1 to Text100 for a notes text.
QStringList notesChunks(const QString& notes) {
    QString text = trimSpaces(withCrLfLineEnds(notes));
    while (text.endsWith(kCrLf))
        text.chop(2);
    while (text.startsWith(kCrLf))
        text.remove(0, 2);
    text = trimSpaces(text);

    QStringList chunks;
    qsizetype pos = 0;
    while (pos < text.size() && chunks.size() < kNotesKeys) {
        qsizetype end = text.indexOf(kCrLf, pos);
        QString line;
        if (end < 0) {
            line = text.mid(pos);
            pos = text.size();
        } else {
            line = text.mid(pos, end - pos);
            pos = end + 2;
        }
        if (line.isEmpty()) {
            chunks.append(QStringLiteral("`"));
            continue;
        }
        while (!line.isEmpty() && chunks.size() < kNotesKeys) {
            QString chunk;
            if (line.size() <= kNotesChunk) {
                chunk = line;
                line.clear();
            } else {
                chunk = line.left(kNotesChunk) + QLatin1Char('~');
                line.remove(0, kNotesChunk);
            }
            // The profile functions drop blanks at either end of a value.
            if (chunk.front() == QLatin1Char(' '))
                chunk[0] = QLatin1Char('|');
            if (chunk.back() == QLatin1Char(' '))
                chunk[chunk.size() - 1] = QLatin1Char('|');
            chunks.append(chunk);
        }
    }
    while (chunks.size() < kNotesKeys)
        chunks.append(QString());
    return chunks;
}

QString notesKey(int number) {
    return QStringLiteral("Text") + QString::number(number);
}

} // namespace

bool clsSensor::WriteSensorFileAsINI(const QString& Fname) {
    IniDocument doc(IniEncoding::Windows1252);
    if (!doc.load(Fname))
        return false;

    bool ok = doc.setValue(kSystemSection, QStringLiteral("Major"),
                           QString::number(BRENNOMAT_VERSION_MAJOR)) &&
              doc.setValue(kSystemSection, QStringLiteral("Minor"),
                           QString::number(BRENNOMAT_VERSION_MINOR)) &&
              doc.setValue(kSystemSection, QStringLiteral("Build"),
                           QString::number(BRENNOMAT_VERSION_PATCH)) &&
              doc.setValue(kSystemSection, QStringLiteral("Warning"),
                           QStringLiteral("DON'T MODIFY DATA IN THIS FILE"));
    for (int i = 0; ok && i < int(std::size(kParameterKeys)); ++i) {
        if (i == kDescriptionWritePosition)
            ok = doc.setValue(kParametersSection, QStringLiteral("Description"),
                              quotedForReaders(rec_.Description));
        if (ok)
            ok = doc.setValue(kParametersSection, key(kParameterKeys[i]),
                              valueText(rec_, kParameterKeys[i]));
    }
    // A refused value (a line break in the description) writes nothing at all.
    return ok && doc.save(Fname);
}

bool clsSensor::ReadSensorFileasINI(const QString& Fname) {
    IniDocument doc(IniEncoding::Windows1252);
    if (!doc.load(Fname))
        return false;

    // Read into a scratch copy: a file that fails anywhere leaves this set-up as it was.
    clsSensor scratch(*this);
    SensorRecord& r = scratch.rec_;

    std::vector<const ParameterKey*> order;
    for (const ParameterKey& k : kParameterKeys)
        order.push_back(&k);
    std::sort(order.begin(), order.end(), [](const ParameterKey* a, const ParameterKey* b) {
        return a->readPosition < b->readPosition;
    });

    for (const ParameterKey* k : order) {
        const KeyRead result = readKey(doc, *k, r);
        if (result == KeyRead::Bad)
            return false;
        if (result == KeyRead::Stored) {
            // A model ID outside the table would give every distance 0 and defaults of model 0.
            if (k->wordField == &SensorRecord::ModelID &&
                !modModelModule::IsValidModelID(r.ModelID))
                return false;
            continue;
        }
        if (!k->defaulted || gParameterDB == nullptr)
            return false;
        // The default of the file's model (read first), in user units through the parameter.
        const double def = gParameterDB->DefValue(k->parameter, &scratch);
        if (scratch.Parameter(k->parameter, def) != ParameterStatus::Ok)
            return false;
    }

    const QString description =
        readIniString(doc, kParametersSection, QStringLiteral("Description"));
    r.Description = description == kMissing ? QString() : description;

    rec_ = r;
    return true;
}

bool clsSensor::WriteSensorFileINIDescription(const QString& Fname, const QString& Desc) {
    IniDocument doc(IniEncoding::Windows1252);
    if (!doc.load(Fname))
        return false;
    const QStringList chunks = notesChunks(Desc);
    for (int i = 0; i < chunks.size(); ++i)
        if (!doc.setValue(kNotesSection, notesKey(i + 1), quotedForReaders(chunks.at(i))))
            return false;
    return doc.save(Fname);
}

QString clsSensor::ReadSensorFileINIDescription(const QString& Fname) const {
    IniDocument doc(IniEncoding::Windows1252);
    QString result;
    if (!doc.load(Fname))
        return result;
    for (int i = 1; i <= kNotesKeys; ++i) {
        QString value = readIniString(doc, kNotesSection, notesKey(i));
        if (value.isEmpty() || value == kMissing)
            break;
        value.replace(QLatin1Char('|'), QLatin1Char(' '));
        const bool lineBreak = value == QLatin1String("`");
        if (lineBreak)
            value = kCrLf;
        if (result.isEmpty()) {
            result = value;
        } else if (result.endsWith(QLatin1Char('~'))) {
            result.chop(1);
            result += value;
        } else if (lineBreak) {
            result += kCrLf;
        } else {
            result += kCrLf + value;
        }
    }
    return result;
}
