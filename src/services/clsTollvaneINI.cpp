/*
 * Holds the program's numbered preferences in memory and moves them to and from one INI file.
 * kEntries gives each number its section, key, type and default. Load reads every key, falling
 * back to its default, parses it by type into m_Integer, m_Double or m_Text (indexed by the
 * number) and counts the values it accepts. Save writes every field into the loaded document and
 * replaces the file. The typed getters and setters pass through entry, which refuses a number out
 * of range or of another type. Integer, Long and Boolean all share m_Integer.
 */
#include "services/clsTollvaneINI.h"

#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "services/Module1.h"

#include <QDir>
#include <QFileInfo>

// Section, key, type and the default text handed to the reader, by preference number.
const clsTollvaneINI::Entry clsTollvaneINI::kEntries[Pref::Count] = {
    {"Communications", "CommPort", Type::Integer, "1"},            // 1
    {"Communications", "StartingCommPort", Type::Integer, "1"},    // 2
    {"Communications", "NetAddress", Type::Integer, "1"},          // 3
    {"Communications", "Baudrate", Type::Integer, "0"},            // 4
    {"Communications", "IPAddress", Type::Text, "0.0.0.0"},        // 5
    {"Communications", "IPPort", Type::Integer, "0"},              // 6
    {"Communications", "UseIP", Type::Boolean, "False"},           // 7
    {"Sensor", "SensorModel", Type::Integer, "0"},                 // 8
    {"Sensor", "SnsrType", Type::Integer, "0"},                    // 9
    {"Sensor", "BurstAutoHold", Type::Boolean, "False"},           // 10
    {"Sensor", "MatchEn", Type::Boolean, "True"},                  // 11
    {"Sensor", "AutoOK", Type::Boolean, "False"},                  // 12
    {"Sensor", "DataMode", Type::Integer, "0"},                    // 13
    {"Sensor", "PollPeriod", Type::Double, "0.05"},                // 14
    {"Output", "Out1Type", Type::Integer, "0"},                    // 15
    {"Output", "Out2Type", Type::Integer, "0"},                    // 16
    {"Distance", "Units", Type::Integer, "0"},                     // 17
    {"Distance", "Format", Type::Text, "##0.00"},                  // 18
    {"Distance", "HideOnEchoLoss", Type::Boolean, "False"},        // 19
    {"LargeDisplay", "Top", Type::Double, "0"},                    // 20
    {"LargeDisplay", "Left", Type::Double, "0"},                   // 21
    {"LargeDisplay", "Height", Type::Double, "0"},                 // 22
    {"LargeDisplay", "Width", Type::Double, "0"},                  // 23
    {"LargeDisplay", "Mode", Type::Integer, "0"},                  // 24
    {"Statistics", "Retain", Type::Boolean, "False"},              // 25
    {"Statistics", "Displayed", Type::Boolean, "False"},           // 26
    {"Statistics", "Top", Type::Double, "0"},                      // 27
    {"Statistics", "Left", Type::Double, "0"},                     // 28
    {"Statistics", "Mode", Type::Integer, "0"},                    // 29
    {"Statistics", "Samples", Type::Long, "12"},                   // 30
    {"StripChart", "Retain", Type::Boolean, "False"},              // 31
    {"StripChart", "Displayed", Type::Boolean, "False"},           // 32
    {"StripChart", "Top", Type::Double, "0"},                      // 33
    {"StripChart", "Left", Type::Double, "0"},                     // 34
    {"StripChart", "Speed", Type::Integer, "1"},                   // 35
    {"StripChart", "Mode", Type::Integer, "0"},                    // 36
    {"StripChart", "RangeMode", Type::Integer, "0"},               // 37
    {"StripChart", "RangeMin", Type::Double, "4"},                 // 38
    {"StripChart", "RangeMax", Type::Double, "100"},               // 39
    {"StripChart", "ColorFilteredDraw", Type::Long, "32768"},      // 40
    {"StripChart", "ColorFilteredDone", Type::Long, "32768"},      // 41
    {"StripChart", "ColorFilteredNoEcho", Type::Long, "8421631"},  // 42
    {"StripChart", "ColorUnfilteredDraw", Type::Long, "16711680"}, // 43
    {"StripChart", "ColorUnfilteredDone", Type::Long, "16711680"}, // 44
    {"StripChart", "ColorUnfilteredNoEcho", Type::Long, "255"},    // 45
    {"StripChart", "AutoRange", Type::Boolean, "False"},           // 46
    {"StripChart", "NoUnfiltered", Type::Boolean, "False"},        // 47
    {"StripChart", "Statistics", Type::Boolean, "False"},          // 48
    {"StripChart", "ZoomLimit", Type::Double, "20"},               // 49
    {"Paths", "ConfigFolder", Type::Text, nullptr},                // 50
    {"Paths", "LogFolder", Type::Text, nullptr},                   // 51
    {"Paths", "UpdateFolder", Type::Text, nullptr},                // 52
    {"System", "IgnoreDPIWarning", Type::Boolean, "False"},        // 53
    {"System", "ShowNewFeatures", Type::Boolean, "True"},          // 54
    {"System", "HeaderForeground", Type::Long, "16711680"},        // 55
    {"System", "HeaderBackground", Type::Long, "14215660"},        // 56
    {"System", "ShowHeaders", Type::Boolean, "True"},              // 57
    {"MainScreen", "DoPolling", Type::Boolean, "True"},            // 58
    {"Logging", "LoggingRate", Type::Double, "0.05"},              // 59
    {"System", "ShowTTT", Type::Boolean, "True"},                  // 60
    {"System", "TTTDelayTime", Type::Long, "200"},                 // 61
    {"System", "TTTVisibleTime", Type::Long, "32000"},             // 62
    {"Communications", "UseBluetooth", Type::Boolean, "False"},    // 63
    {"Communications", "BluetoothTimeout", Type::Integer, "1000"}, // 64
    {"Communications", "BluetoothOpenDelay", Type::Integer, "0"},  // 65
    {"Communications", "BluetoothCloseDelay", Type::Integer, "0"}, // 66
    {"Communications", "BluetoothPollRate", Type::Integer, "250"}, // 67
    {"CustomerSpecific", "Tessaly", Type::Boolean, "False"},       // 68
    {"GroupControl", "ScanAddressStart", Type::Integer, "1"},      // 69
    {"GroupControl", "ScanAddressLimit", Type::Integer, "10"},     // 70
    {"Communications", "CopyWorkspace", Type::Boolean, "True"},    // 71
};

namespace {
// A Text value equal to this is refused by Load and reported like an unparsable number.
const QString kRejectedText = QStringLiteral("NFG");
}

// The default file carries the program version in its name, so each version keeps its own
// preferences.
clsTollvaneINI::clsTollvaneINI() : m_FileName(DefaultFileName()) {}

clsTollvaneINI::clsTollvaneINI(const QString& filePath) : m_FileName(filePath) {}

// For version 2.1.0 the name is "Brennomat_2_1_0.ini" in the config folder.
QString clsTollvaneINI::DefaultFileName() {
    return Paths::join(Paths::configFolder(), QStringLiteral("Brennomat_%1_%2_%3.ini")
                                                  .arg(BRENNOMAT_VERSION_MAJOR)
                                                  .arg(BRENNOMAT_VERSION_MINOR)
                                                  .arg(BRENNOMAT_VERSION_PATCH));
}

// n counts from 1, and index n − 1 is used. The result is null for 0, for numbers above
// Pref::Count or for a type mismatch. Asking IntParameter for 7 (UseIP, a Boolean) therefore gives
// 0.
const clsTollvaneINI::Entry* clsTollvaneINI::entry(short n, Type type) {
    if (n < 1 || n > Pref::Count || kEntries[n - 1].type != type)
        return nullptr;
    return &kEntries[n - 1];
}

// The three path preferences have no default text in the table. Theirs is worked out at each call
// from the documents folder or the updates folder. Any other n must be 1 to Pref::Count, since n
// is not checked here.
QString clsTollvaneINI::DefaultText(short n) {
    switch (n) {
    case Pref::PathsConfigFolder:
        return Paths::join(Module1::GetDocumentsFolder(), Paths::kConfigurationsFolder);
    case Pref::PathsLogFolder:
        return Paths::join(Module1::GetDocumentsFolder(), Paths::kLogsFolder);
    case Pref::PathsUpdateFolder:
        return Paths::updatesFolder();
    default:
        return QString::fromLatin1(kEntries[n - 1].defaultText);
    }
}

// The whole value, however long: a deep folder must come back as it was saved.
QString clsTollvaneINI::ReadIniValue(const IniDocument& doc, short n) const {
    const Entry& e = kEntries[n - 1];
    // The default goes to the reader, so a missing key comes back as the default text and is
    // accepted. Surrounding blanks are trimmed from stored and default values alike.
    return doc.value(QLatin1String(e.section), QLatin1String(e.key), DefaultText(n)).trimmed();
}

// Messages are joined by CR LF, for example "Error in Section: [Sensor] Parameter: PollPeriod".
void clsTollvaneINI::AddIniError(short n) {
    if (!m_ErrorString.isEmpty())
        m_ErrorString += QStringLiteral("\r\n");
    m_ErrorString += QStringLiteral("Error in Section: [") +
                     QLatin1String(kEntries[n - 1].section) + QStringLiteral("] Parameter: ") +
                     QLatin1String(kEntries[n - 1].key);
}

// The count and the error text start over on each call. A refused value leaves its field as it was
// before.
bool clsTollvaneINI::Load() {
    m_Count = 0;
    m_ErrorString.clear();
    IniDocument doc(IniEncoding::Utf8);
    // An unreadable file reads like a missing one (every key gives its default), but the load
    // is reported as failed.
    const bool readable = doc.load(m_FileName);

    for (short n = 1; n <= Pref::Count; ++n) {
        const QString text = ReadIniValue(doc, n);
        bool accepted = false;
        switch (kEntries[n - 1].type) {
        case Type::Integer:
            // Integers are parsed as a double and then narrowed to 16 bits, so "40000" is refused
            // and reported.
            if (const auto d = Numbers::parseDouble(text))
                if (const auto v = Numbers::toInt16(*d)) {
                    m_Integer[n] = *v;
                    accepted = true;
                }
            break;
        case Type::Long:
            // Long values go through the same path but are narrowed to 32 bits, and they share
            // m_Integer with Integer values.
            if (const auto d = Numbers::parseDouble(text))
                if (const auto v = Numbers::toInt32(*d)) {
                    m_Integer[n] = *v;
                    accepted = true;
                }
            break;
        case Type::Double:
            if (const auto d = Numbers::parseDouble(text)) {
                m_Double[n] = *d;
                accepted = true;
            }
            break;
        case Type::Boolean: {
            const QString upper = text.toUpper();
            // Only "True" or "False" are accepted, in any letter case; "1" or "yes" is reported as
            // an error.
            if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
                m_Integer[n] = upper == QLatin1String("TRUE") ? 1 : 0;
                accepted = true;
            }
            break;
        }
        case Type::Text:
            // Any other text is accepted, the empty one included.
            if (text != kRejectedText) {
                m_Text[n] = text;
                accepted = true;
            }
            break;
        }
        if (accepted)
            ++m_Count;
        else
            AddIniError(n);
    }

    // The file's own error is added after any per-key errors. Because the fallbacks are accepted,
    // an unreadable file alone usually gives just this message.
    if (!readable) {
        if (!m_ErrorString.isEmpty())
            m_ErrorString += QStringLiteral("\r\n");
        m_ErrorString += m_FileName + QStringLiteral(": ") + doc.errorString();
    }
    // A load fails when the file could not be read or when any key was refused.
    m_Error = !readable || m_Count != Pref::Count;
    return !m_Error;
}

// The existing document is loaded first, so sections and keys outside the table survive the
// rewrite. When that load fails, nothing is written and every preference is reported.
bool clsTollvaneINI::Save() {
    m_Count = 0;
    m_ErrorString.clear();
    IniDocument doc(IniEncoding::Utf8);
    bool ok = doc.load(m_FileName);
    // Indexed by preference number; slot 0 is unused.
    bool written[Pref::Count + 1] = {};

    if (ok) {
        for (short n = 1; n <= Pref::Count; ++n) {
            const Entry& e = kEntries[n - 1];
            QString text;
            switch (e.type) {
            case Type::Integer:
                // User units never reach the file: the next start begins in inches.
                text = QString::number(
                    n == Pref::DistanceUnits && m_Integer[n] >= 7 ? 0 : m_Integer[n]);
                break;
            case Type::Long:
                text = QString::number(m_Integer[n]);
                break;
            case Type::Double:
                text = Numbers::shortestText(m_Double[n]);
                break;
            case Type::Boolean:
                // Written as "True" or "False", the two words Load accepts.
                text = m_Integer[n] ? QStringLiteral("True") : QStringLiteral("False");
                break;
            case Type::Text:
                text = m_Text[n];
                break;
            }
            written[n] = doc.setValue(QLatin1String(e.section), QLatin1String(e.key), text);
        }
        // The folder is created first so a first save into a new config folder can succeed. Its
        // result is not checked, because the save below reports any failure.
        QDir().mkpath(QFileInfo(m_FileName).absolutePath());
        ok = doc.save(m_FileName);
    }

    // Nothing reaches the disk when the file cannot be read or replaced.
    for (short n = 1; n <= Pref::Count; ++n) {
        // A preference counts only when the whole save succeeded, so a failed save reports every
        // one.
        if (ok && written[n])
            ++m_Count;
        else
            AddIniError(n);
    }
    m_Error = m_Count != Pref::Count;
    return !m_Error;
}

// The comparison means writing the same value again leaves m_Dirty as it was. n is not checked
// here; the typed setters check it through entry.
void clsTollvaneINI::SetIntegerField(short n, int32_t value) {
    if (m_Integer[n] != value) {
        m_Integer[n] = value;
        m_Dirty = true;
    }
}

// Long values share storage and dirty marking with Integer ones.
void clsTollvaneINI::SetLongField(short n, int32_t value) {
    SetIntegerField(n, value);
}

void clsTollvaneINI::SetDoubleField(short n, double value) {
    if (m_Double[n] != value) {
        m_Double[n] = value;
        m_Dirty = true;
    }
}

void clsTollvaneINI::SetTextField(short n, const QString& value) {
    if (m_Text[n] != value) {
        m_Text[n] = value;
        m_Dirty = true;
    }
}

short clsTollvaneINI::IntParameter(short n) const {
    // Narrowed to short; the result is 0 for any number that is not an Integer preference.
    return entry(n, Type::Integer) ? short(m_Integer[n]) : 0;
}

void clsTollvaneINI::IntParameter(short n, short value) {
    if (entry(n, Type::Integer))
        SetIntegerField(n, value);
}

int32_t clsTollvaneINI::LongParameter(short n) const {
    // 0 for a number that is not a Long preference.
    return entry(n, Type::Long) ? m_Integer[n] : 0;
}

void clsTollvaneINI::LongParameter(short n, int32_t value) {
    if (entry(n, Type::Long))
        SetLongField(n, value);
}

bool clsTollvaneINI::BoolParameter(short n) const {
    // Booleans are stored as 1 or 0 in m_Integer; the result is false for any number that is not a
    // Boolean preference.
    return entry(n, Type::Boolean) ? m_Integer[n] != 0 : false;
}

void clsTollvaneINI::BoolParameter(short n, bool value) {
    if (entry(n, Type::Boolean))
        SetIntegerField(n, value ? 1 : 0);
}

double clsTollvaneINI::DoubParameter(short n) const {
    // 0.0 for a number that is not a Double preference.
    return entry(n, Type::Double) ? m_Double[n] : 0.0;
}

void clsTollvaneINI::DoubParameter(short n, double value) {
    if (entry(n, Type::Double))
        SetDoubleField(n, value);
}

QString clsTollvaneINI::StrParameter(short n) const {
    // "" for a number that is not a Text preference, the three paths included.
    return entry(n, Type::Text) ? m_Text[n] : QString();
}

void clsTollvaneINI::StrParameter(short n, const QString& value) {
    // Only Text numbers are changed; any other number is ignored without error.
    if (entry(n, Type::Text))
        SetTextField(n, value);
}
