// The firmware parameter files: the entry lines, the layout of every file, and the content of
// the user and system blocks, made in-process through the Workspace set-up.
#include "ParamFileReader.h"

#include "platform/Paths.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "startup/modPublicClasses.h"
#include "support/TestFolders.h"
#include "support/TestSupport.h"
#include "tools/modCreateParams.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

using modCreateParams::Block;

namespace {

// Set through the environment in SetUp. Its hex form and its decimal 42435 must each appear
// exactly once in a file.
constexpr uint16_t kUnlock = 0xA5C3; // stands out among the files' other words

class ParamFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The earlier value is saved so that TearDown can write it back.
        savedUnlock_ = qgetenv("BRENNOMAT_UNLOCK_WORD");
        qputenv("BRENNOMAT_UNLOCK_WORD", QByteArray::number(kUnlock));
    }
    void TearDown() override { qputenv("BRENNOMAT_UNLOCK_WORD", savedUnlock_); }

    // Reads a generated file from the params folder; the result is empty when the file is missing.
    static QByteArray file(const QString& name) {
        return TestSupport::readFile(Paths::join(Paths::paramsFolder(), name));
    }

    // Declared before globals, so the folders are redirected before the global objects are built,
    // and stay redirected until after they are destroyed.
    ScopedTestFolders folders;
    GlobalObjects globals;
    QByteArray savedUnlock_;
};

// Each case gives the block, word, value and model, and the full line that EntryLine must return.
TEST(ParamEntryLine, IsBuiltPieceByPiece) {
    const struct {
        Block block;
        int word;
        uint16_t value;
        short model;
        const char* line;
    } cases[] = {
        {Block::User, 7, 150, 0, "0x0096, // Addr=7 Decimal=150         MinRange = 0.51 inches"},
        {Block::System, 2, 1, 0, "0x0001, // Addr=302 Decimal=1        NetworkAddress"},
        {Block::System, 127, 0, 0, "0x0000  // Addr=37F Decimal=0        "},
        // Unsigned, in the decimal and in the note.
        {Block::User, 8, 0xFFFF, 0,
         "0xFFFF, // Addr=8 Decimal=65535       MaxRange = 221.77 inches"},
        // The factory half names and notes by the position in the set-up.
        {Block::User, 71, 0, 3, "0x0000, // Addr=47 Decimal=0          MinRange = 0.00 inches"},
        {Block::User, 96, 7, 3,
         "0x0007, // Addr=60 Decimal=7          StepIncrement = 0.09 inches"},
        {Block::User, 41, 5, 0, "0x0005, // Addr=29 Decimal=5          "},
        {Block::User, 112, 0x3C64, 0, "0x3C64, // Addr=70 String=<d          Description"},
        {Block::User, 127, 0x2020, 0, "0x2020  // Addr=7F String=            "},
        // No inch note in the system block; names by register number.
        {Block::System, 7, 150, 0, "0x0096, // Addr=307 Decimal=150      "},
        {Block::System, 64, 0x1234, 0, "0x1234, // Addr=340 Decimal=4660     SerCommPassword"},
        {Block::System, 35, 0x3030, 0, "0x3030, // Addr=323 Decimal=12336    SerialNumber(LSW)"},
        {Block::System, 36, 0x3030, 0, "0x3030, // Addr=324 Decimal=12336    "},
        {Block::System, 67, 61, 3, "0x003D, // Addr=343 Decimal=61       DistCal"},
    };
    // Word 7 at 150 counts in model 0 gives 150 × 0.003384 = 0.5076, printed as 0.51. Word 71 is
    // the factory copy of word 7, hence MinRange again, at hex address 47.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(modCreateParams::EntryLine(c.block, c.word, c.value, c.model).toStdString(),
                  std::string(c.line));
    }
}

TEST_F(ParamFiles, EveryModelsFileKeepsTheLayoutAndTheUnlockWordOnlyInWord64) {
    QString error;
    ASSERT_TRUE(modCreateParams::CreateParamFiles(&error)) << error.toStdString();
    const QStringList files = QDir(Paths::paramsFolder()).entryList(QDir::Files, QDir::Name);
    // One file per model, matching the 23 names in the inch table below.
    EXPECT_EQ(files.size(), 23);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = file(name);
        ASSERT_TRUE(IsAsciiWithCrLf(bytes));
        const ParamFileWords words = ReadParamFile(bytes);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(words.system[64], kUnlock);
        // Counting over the whole file proves that the unlock word sits in word 64 and nowhere
        // else, in either notation.
        EXPECT_EQ(bytes.count("0xA5C3"), 1);
        EXPECT_EQ(bytes.count("Decimal=42435"), 1);
    }
}

// Two models with different factors and system words, each file written on its own.
TEST_F(ParamFiles, BlocksHoldTheModelsDefaultsAndSystemWords) {
    const struct {
        short model;
        const char* file;
        uint16_t modelID, calDistance, distCal;
        double inchesPerCount;
    } cases[] = {
        {0, "QN64S1_STD.param", 1000, 55, 105, 0.003384},
        {3, "QN53_STD.param", 4000, 7, 61, 0.013536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(modCreateParams::WriteParamFile(c.file, c.model));
        const ParamFileWords words = ReadParamFile(file(c.file));
        ASSERT_FALSE(HasFatalFailure());

        // The model's defaults, read from the register image of a set-up of its own.
        clsSensor defaults;
        (void)defaults.Parameter(99, c.model);
        // The defaults must load. RegisterImage is read after EncodeRawData, and its words 0 to 63
        // must match both the user half and its factory copy.
        ASSERT_TRUE(defaults.DefaultData());
        defaults.EncodeRawData();
        QByteArray description, factoryDescription;
        for (int w = 0; w < 64; ++w) {
            SCOPED_TRACE(w);
            // Each register is cut to 16 bits before the comparison.
            const auto reg = uint16_t(defaults.RegisterImage[w]);
            EXPECT_EQ(words.user[w], reg);
            EXPECT_EQ(words.user[w + 64], reg);
            // Names and inch notes repeat in the factory half; only the address runs on.
            EXPECT_EQ(words.userTail[w + 64].simplified(), words.userTail[w].simplified());
            if (w >= 48) {
                // Each text tail starts with String=, which is seven characters, so mid(7, 2)
                // takes the word's two characters.
                description += words.userTail[w].mid(7, 2);
                factoryDescription += words.userTail[w + 64].mid(7, 2);
            }
        }
        // The sixteen text words hold 32 characters: the default description padded with blanks.
        EXPECT_EQ(description, QByteArray("<describe configuration here>").leftJustified(32));
        EXPECT_EQ(factoryDescription, description);
        // MinRange is word 7 of the factory half. Its note must be the count times the model's
        // factor, to two decimals.
        const uint16_t minRange = words.user[71];
        EXPECT_GT(minRange, 0);
        EXPECT_TRUE(words.userTail[71].endsWith(
            "MinRange = " + QByteArray::number(minRange * c.inchesPerCount, 'f', 2) + " inches"))
            << words.userTail[71].toStdString();

        // The expected system block. Words not set here must be zero.
        std::array<uint16_t, 128> system{};
        // System word w is register 768 + w, so words 0 and 5 come from registers 768 and 773 of
        // the defaults.
        system[0] = uint16_t(defaults.RegisterImage[768]);
        system[1] = c.calDistance;
        system[2] = 1;
        system[3] = 1;
        system[4] = 103;
        system[5] = uint16_t(defaults.RegisterImage[773]);
        system[32] = c.modelID;
        system[33] = 1006;
        for (int w = 34; w <= 63; ++w)
            system[w] = 0x3030;
        system[64] = kUnlock;
        system[65] = 128;
        system[66] = 160;
        system[67] = c.distCal;
        // Comparing the arrays covers all 128 words at once.
        EXPECT_EQ(words.system, system);
        EXPECT_TRUE(words.systemLines[0].endsWith("Out2Config/Out1Config"));
        EXPECT_TRUE(words.systemLines[32].endsWith("ProductID"));
        for (const QByteArray& line : words.systemLines)
            EXPECT_FALSE(line.contains("inches")) << line.toStdString();
    }
}

// Files written with the unit set to inches, and again with feet, must be the same byte for byte.
TEST_F(ParamFiles, DoNotDependOnTheDistanceUnit) {
    ASSERT_TRUE(modCreateParams::CreateParamFiles());
    const QStringList files = QDir(Paths::paramsFolder()).entryList(QDir::Files, QDir::Name);
    QList<QByteArray> inInches;
    for (const QString& name : files)
        inInches << file(name);
    // Changed only after the first run, so the second run overwrites the same files.
    gPreferences->IntParameter(Pref::DistanceUnits, 1); // feet
    ASSERT_TRUE(modCreateParams::CreateParamFiles());
    // The files are compared by the same sorted names, index by index.
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(file(files[i]), inInches[i]) << files[i].toStdString();
}

// The inch note, checked on every word of every file against lists written here by hand: the
// distance words of the set-up (position in the set-up, its name) and each file's inches per
// count. A distance word carries its name and the note of its own value; every other word,
// and every system word, carries none.
TEST_F(ParamFiles, EveryDistanceWordAndOnlyItCarriesItsInchNote) {
    // Keyed by position within a half, so each entry covers the user word and its factory copy 64
    // words on.
    const std::map<int, QByteArray> distanceWords = {
        {7, "MinRange"},           {8, "MaxRange"},         {9, "AnalogMinEndpoint"},
        {10, "AnalogMaxEndPoint"}, {16, "Switch1Setpoint"}, {22, "Switch2Setpoint"},
        {30, "RingDownDelay"},     {31, "BaseStep"},        {32, "StepIncrement"},
    };
    const std::map<QString, double> inchesPerCount = {
        {"QN64S1_STD.param", 0.003384},     {"QN64S2_STD.param", 0.003384},
        {"QN42_STD.param", 0.006768},       {"QN53_STD.param", 0.013536},
        {"HMX-100.param", 0.003384},        {"HMX-300.param", 0.006768},
        {"HMX-500.param", 0.013536},        {"QN47_STD.param", 0.013536},
        {"DX-3000_STD.param", 0.013536},    {"Y14REMOTE_STD.param", 0.003384},
        {"Y30REMOTE_STD.param", 0.006768},  {"Y50REMOTE_STD.param", 0.013536},
        {"VEDO64S1K_STD.param", 0.003384},  {"VEDO64S2A_STD.param", 0.003384},
        {"VEDO64S1KA_STD.param", 0.003384}, {"DAVE47Z_STD.param", 0.013536},
        {"HMX100RM_STD.param", 0.003384},   {"HMX300RM_STD.param", 0.006768},
        {"HMX500RM_STD.param", 0.013536},   {"DX3000RM_STD.param", 0.013536},
        {"DOVU12_STD.param", 0.003384},     {"HMX-120.param", 0.003384},
        {"HMX120RM_STD.param", 0.003384},
    };
    // Captures the text before the note, which ends in the name, and the inch value with two
    // decimals.
    static const QRegularExpression note(QStringLiteral("^(.*) = (\\d+\\.\\d\\d) inches$"));

    QString error;
    ASSERT_TRUE(modCreateParams::CreateParamFiles(&error)) << error.toStdString();
    const QStringList files = QDir(Paths::paramsFolder()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), int(inchesPerCount.size()));
    int notes = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        // Every file must have its factor listed. Together with the size check, this ties the
        // files to the table.
        ASSERT_EQ(inchesPerCount.count(name), 1u);
        const double factor = inchesPerCount.at(name);
        const ParamFileWords words = ReadParamFile(file(name));
        // A broken layout stops the test before the word checks read entries that were never
        // filled.
        ASSERT_FALSE(HasFatalFailure());
        for (int w = 0; w < 128; ++w) {
            SCOPED_TRACE(w);
            const QString tail = QString::fromLatin1(words.userTail[w]);
            // Word 96 maps to 96 % 64 = 32, StepIncrement, the same as word 32. Words with no
            // entry must carry neither a note nor " = ".
            const auto distance = distanceWords.find(w % 64);
            if (distance == distanceWords.end()) {
                EXPECT_FALSE(tail.contains("inches") || tail.contains(" = ")) << tail.toStdString();
                continue;
            }
            const auto m = note.match(tail);
            ASSERT_TRUE(m.hasMatch()) << tail.toStdString();
            ++notes;
            EXPECT_TRUE(m.captured(1).endsWith(" " + QString::fromLatin1(distance->second)))
                << tail.toStdString();
            // Two decimals of the count times the model's factor.
            EXPECT_NEAR(m.captured(2).toDouble(), words.user[w] * factor, 0.005 + 1e-9)
                << tail.toStdString();
        }
        // System lines are checked for the same marks, whatever their word.
        for (int w = 0; w < 128; ++w)
            EXPECT_FALSE(words.systemLines[w].contains("inches") ||
                         words.systemLines[w].contains(" = "))
                << words.systemLines[w].toStdString();
    }
    // 23 files times 2 halves times 9 distance words gives 414 notes.
    EXPECT_EQ(notes, 23 * 2 * 9);
}

} // namespace
