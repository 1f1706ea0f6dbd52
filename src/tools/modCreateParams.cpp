/*
 * Writes one parameter source file per model in kModelFiles. WriteParamFile loads the model's
 * defaults into the global Workspace set-up and encodes them, and only then does ParamFileText
 * read the encoded raw bytes and register image, so the order of those calls matters.
 * ParamFileText lays out a 128-word user block and a 128-word system block, and EntryLine formats
 * each word with its address, value, RegisterName and, for user distance words,
 * DistanceInchesNote. The model table supplies both the file names and the two model-specific
 * system words.
 */
#include "tools/modCreateParams.h"

#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "sensor/UnlockWord.h"
#include "sensor/clsSensor.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"

#include <QDir>
#include <QSaveFile>

namespace modCreateParams {

namespace {

// One row per model: the file name plus the values written to system words 1 and 67.
struct ModelFile {
    short modelIndex;
    const char* fileName;
    uint16_t calDistance; // system word 1
    uint16_t distCal;     // system word 67
};

// Models 21 and 24 have no firmware of this kind.
constexpr ModelFile kModelFiles[] = {
    {0, "QN64S1_STD.param", 55, 105},      {1, "QN64S2_STD.param", 72, 119},
    {2, "QN42_STD.param", 16, 106},        {3, "QN53_STD.param", 7, 61},
    {4, "HMX-100.param", 45, 108},         {5, "HMX-300.param", 16, 106},
    {6, "HMX-500.param", 0, 61},           {7, "QN47_STD.param", 7, 61},
    {8, "DX-3000_STD.param", 7, 61},       {9, "Y14REMOTE_STD.param", 55, 105},
    {10, "Y30REMOTE_STD.param", 16, 106},  {11, "Y50REMOTE_STD.param", 7, 61},
    {12, "VEDO64S1K_STD.param", 55, 105},  {13, "VEDO64S2A_STD.param", 72, 119},
    {14, "VEDO64S1KA_STD.param", 55, 105}, {15, "DAVE47Z_STD.param", 7, 61},
    {16, "HMX100RM_STD.param", 45, 108},   {17, "HMX300RM_STD.param", 16, 106},
    {18, "HMX500RM_STD.param", 0, 61},     {19, "DX3000RM_STD.param", 7, 61},
    {20, "DOVU12_STD.param", 45, 108},     {22, "HMX-120.param", 45, 108},
    {23, "HMX120RM_STD.param", 45, 108},
};

// A linear search; indices 21 and 24, or any index not in the table, give nullptr, and
// ParamFileText then writes 0 to system words 1 and 67.
const ModelFile* modelFile(short model) {
    for (const ModelFile& m : kModelFiles)
        if (m.modelIndex == model)
            return &m;
    return nullptr;
}

constexpr int kBlockWords = 128;
constexpr int kSetupWords = 64;      // a set-up's registers; the factory half repeats them
constexpr int kFirstTextWord = 48;   // the description: two characters a word, high byte first
constexpr int kSystemRegister = 768; // the system block's first register
constexpr int kCommentWidth = 30;

// Indexed by word / 32, so words 0 to 127 pick entries 0 to 3.
const char* const kUserGroups[] = {"// User 0", "// User 1", "// Factory 0", "// Factory 1"};
const char* const kSystemGroups[] = {"// System 0", "// System 1", "// System 2", "// System 3"};

// With the default width 0 nothing is padded; with width 4, 0x1A gives "001A". rightJustified does
// not truncate here, so a 16-bit value always fits four digits.
QByteArray hexUpper(unsigned value, int width = 0) {
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

void line(QByteArray& out, const QByteArray& text) {
    out += text;
    out += "\r\n";
}

// Before words 0, 32, 64 and 96: an empty line, the group's comment, an empty line.
void groupComment(QByteArray& out, int word, const char* const groups[]) {
    // Word 64, for example, gives 64 / 32 = 2 and so "// Factory 0" in the user block.
    if (word % 32 != 0)
        return;
    line(out, {});
    line(out, groups[word / 32]);
    line(out, {});
}

} // namespace

// A linear search. User positions 41 to 47 and 49 to 63 have no entry, so only the first
// description word gets a name.
QString RegisterName(short Register) {
    static const struct {
        short reg;
        const char* name;
    } names[] = {
        {0, "Config 0"},
        {1, "Config 1"},
        {2, "Filters"},
        {3, "Count/Measurements2Average"},
        {4, "MeasurementIntervalMSW"},
        {5, "MeasurementIntervalLSW"},
        {6, "TransmitPulses"},
        {7, "MinRange"},
        {8, "MaxRange"},
        {9, "AnalogMinEndpoint"},
        {10, "AnalogMaxEndPoint"},
        {11, "AnalogVMin"},
        {12, "AnalogVMax"},
        {13, "AnalogIMin"},
        {14, "AnalogIMax"},
        {15, "Switch1Config"},
        {16, "Switch1Setpoint"},
        {17, "Switch1Hysteresis/Setpoint2"},
        {18, "Switch1OnDelay"},
        {19, "Switch1OffDelay"},
        {20, "Switch1LOEDelay"},
        {21, "Switch2Config"},
        {22, "Switch2Setpoint"},
        {23, "Switch2Hysteresis/Setpoint2"},
        {24, "Switch2OnDelay"},
        {25, "Switch2OffDelay"},
        {26, "Switch2LOEDelay"},
        {27, "MasterSlaveMode/SlaveID"},
        {28, "SyncLossTime"},
        {29, "EndingGainLimit/Starting Gain"},
        {30, "RingDownDelay"},
        {31, "BaseStep"},
        {32, "StepIncrement"},
        {33, "SF_MaxSlew"},
        {34, "SF_Shift"},
        {35, "SlewLimit MSW"},
        {36, "SlewLimit LSW"},
        {37, "AnalogLOEDelay"},
        {38, "TempCompOffset"},
        {39, "ReferenceTargetDistance"},
        {40, "ReferenceTargetRunningAverage"},
        {48, "Description"},
        {768, "Out2Config/Out1Config"},
        {769, "CalDistance"},
        {770, "NetworkAddress"},
        {771, "Interface"},
        {772, "Baudrate"},
        {773, "LEDSelect"},
        {800, "ProductID"},
        {801, "HardwareVersion"},
        {802, "SerialNumber(MSW)"},
        {803, "SerialNumber(LSW)"},
        {832, "SerCommPassword"},
        {833, "CalVoltage"},
        {834, "CalCurrent"},
        {835, "DistCal"},
    };
    for (const auto& n : names)
        if (n.reg == Register)
            return QString::fromLatin1(n.name);
    return {};
}

// Count times the model's conversion factor, with two decimals. With a factor of 0.5, for
// instance, a count of 100 would give " = 50.00 inches".
QString DistanceInchesNote(short Position, short ModelIndex, uint32_t Count) {
    switch (Position) {
    case 7:
    case 8:
    case 9:
    case 10:
    case 16:
    case 22:
    case 30:
    case 31:
    case 32:
        return QStringLiteral(" = ") +
               Numbers::fixedText(double(Count) * modModelModule::ProductID2CF(ModelIndex), 2) +
               QStringLiteral(" inches");
    default:
        return {};
    }
}

// Example: user word 7 holding 100 gives "0x0064," then " // Addr=7 Decimal=100" padded to 30
// characters, then " MinRange" and its inch note. The address has no padding: system word 5 shows
// "305", the hex form of 773.
QByteArray EntryLine(Block block, int Word, uint16_t Value, short ModelIndex) {
    const bool user = block == Block::User;
    QByteArray text = "0x" + hexUpper(Value, 4) + (Word == kBlockWords - 1 ? " " : ",");

    // Factory words 64 to 127 map back to positions 0 to 63, so they get the same names, text
    // handling and inch notes as the set-up half.
    const int position = Word % kSetupWords;
    QByteArray comment = " // Addr=" + hexUpper(user ? Word : kSystemRegister + Word);
    // The description words (positions 48 to 63) show their two bytes as characters, high byte
    // first.
    if (user && position >= kFirstTextWord) {
        comment += " String=";
        comment += char(Value >> 8);
        comment += char(Value & 0xFF);
    } else {
        comment += " Decimal=" + QByteArray::number(Value);
    }
    // leftJustified only pads, so a longer comment pushes the register name further right instead
    // of being cut.
    text += comment.leftJustified(kCommentWidth, ' ');

    if (user) {
        // User names follow a space, while system names are appended directly after the padded
        // comment.
        text += ' ' + RegisterName(short(position)).toLatin1();
        text += DistanceInchesNote(short(position), ModelIndex, Value).toLatin1();
    } else {
        text += RegisterName(short(kSystemRegister + Word)).toLatin1();
    }
    return text;
}

QByteArray ParamFileText(const clsSensor& Setup, short ModelIndex) {
    QByteArray out;
    out.reserve(24 * 1024);
    line(out, "#pragma abs_address: 0x7300");
    line(out, "const WORD UserBlock[0x80] =");
    line(out, "{");
    // Words 64 to 127 (the factory defaults) repeat the set-up's 64 registers.
    for (int pass = 0; pass < 2; ++pass) {
        for (int position = 0; position < kSetupWords; ++position) {
            const int word = position + kSetupWords * pass;
            // Raw byte 2p is the word's low byte and byte 2p+1 its high byte; a byte the set-up
            // does not return counts as 0.
            const uint16_t value = uint16_t(Setup.RawData(2 * position).value_or(0) |
                                            Setup.RawData(2 * position + 1).value_or(0) << 8);
            groupComment(out, word, kUserGroups);
            line(out, EntryLine(Block::User, word, value, ModelIndex));
        }
    }
    line(out, "};");
    line(out, "#pragma end_abs_address");
    line(out, {});

    const ModelFile* model = modelFile(ModelIndex);
    uint16_t system[kBlockWords] = {};
    // System words 0 and 5 come from the set-up's register image at registers 768 and 773; the
    // other words are fixed here or taken from the model table.
    system[0] = uint16_t(Setup.RegisterImage[768]);
    system[1] = model ? model->calDistance : 0;
    system[2] = 1;   // network address
    system[3] = 1;   // interface
    system[4] = 103; // baud rate code
    system[5] = uint16_t(Setup.RegisterImage[773]);
    system[32] = uint16_t(modModelModule::ProductID2ModelID(ModelIndex));
    system[33] = 1006; // hardware version
    system[64] = UnlockWord::value();
    system[65] = 128;
    system[66] = 160;
    system[67] = model ? model->distCal : 0;
    // Words 34 to 63, which are registers 802 to 831, all get the same filler.
    for (int word = 802 - kSystemRegister; word <= 831 - kSystemRegister; ++word)
        system[word] = 0x3030; // the serial number: ASCII "0"s

    line(out, "#pragma abs_address: 0x7F00");
    line(out, "const WORD SystemBlock[0x80] =");
    line(out, "{");
    for (int word = 0; word < kBlockWords; ++word) {
        groupComment(out, word, kSystemGroups);
        line(out, EntryLine(Block::System, word, system[word], ModelIndex));
    }
    line(out, "};");
    line(out, "#pragma end_abs_address");
    return out;
}

bool WriteParamFile(const QString& FileName, short ModelIndex, QString* ErrorString) {
    const QString folder = Paths::paramsFolder();
    // The result is ignored on purpose, because a folder that cannot be made makes the open below
    // fail and report the path.
    QDir().mkpath(folder); // a failure shows at the write
    const QString path = Paths::join(folder, FileName);

    (void)gWorkspaceSetup->Parameter(99, ModelIndex);
    gWorkspaceSetup->DefaultData();
    gWorkspaceSetup->EncodeRawData();
    const QByteArray text = ParamFileText(*gWorkspaceSetup, ModelIndex);

    QSaveFile file(path);
    // QSaveFile writes into a temporary file and replaces the target only on commit, so a short
    // write or a failed commit leaves any earlier file unchanged.
    const bool ok =
        file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
    if (!ok && ErrorString)
        *ErrorString = QStringLiteral("Error writing file: ") + path + QStringLiteral(": ") +
                       file.errorString();
    return ok;
}

// Earlier files written before a failure stay in place, and an empty table would give true.
bool CreateParamFiles(QString* ErrorString) {
    for (const ModelFile& m : kModelFiles) {
        if (!WriteParamFile(QString::fromLatin1(m.fileName), m.modelIndex, ErrorString))
            return false;
    }
    return true;
}

} // namespace modCreateParams
