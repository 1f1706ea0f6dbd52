// The program started with the command line "PARAMS" and no display: the files it writes, what
// it prints and how it ends, also when a file cannot be written.
#include "ParamFileReader.h"

#include "platform/Paths.h"
#include "support/TestFolders.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const char* const kUnlockWord = "0xA5C3"; // 42435

struct ProgramRun {
    int exitCode = -1;
    QByteArray out, err;
};

class ParamsMode : public ::testing::Test {
protected:
    QString params() const { return folders.config() + "/Params"; }

    // The program as a firmware developer starts it over ssh: no display, no platform chosen.
    ProgramRun runProgram() {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert("BRENNOMAT_SPLASH_MS", "0");
        env.insert("BRENNOMAT_UNLOCK_WORD", kUnlockWord);
        program.setProcessEnvironment(env);
        program.start(Paths::join(Paths::executableFolder(), "brennomat"), {"PARAMS"});
        EXPECT_TRUE(program.waitForFinished(120000))
            << "the program did not end: " << program.errorString().toStdString();
        ProgramRun run;
        run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        run.out = program.readAllStandardOutput();
        run.err = program.readAllStandardError();
        return run;
    }

    static void expectNoUnlockWord(const ProgramRun& run) {
        for (const QByteArray& stream : {run.out, run.err}) {
            EXPECT_FALSE(stream.contains("42435")) << stream.toStdString();
            EXPECT_FALSE(stream.toUpper().contains("A5C3")) << stream.toStdString();
        }
    }

    ScopedTestFolders folders;
};

TEST_F(ParamsMode, WritesTheModelsFilesWithoutADisplayAndOverwritesThemNextTime) {
    const ProgramRun first = runProgram();
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out.count(QFile::encodeName(params())), 1) << first.out.toStdString();
    expectNoUnlockWord(first);

    const QStringList expected{
        "DAVE47Z_STD.param",   "DOVU12_STD.param",     "DX-3000_STD.param",   "DX3000RM_STD.param",
        "HMX-100.param",       "HMX-120.param",        "HMX-300.param",       "HMX-500.param",
        "HMX100RM_STD.param",  "HMX120RM_STD.param",   "HMX300RM_STD.param",  "HMX500RM_STD.param",
        "QN42_STD.param",      "QN47_STD.param",       "QN53_STD.param",      "QN64S1_STD.param",
        "QN64S2_STD.param",    "VEDO64S1KA_STD.param", "VEDO64S1K_STD.param", "VEDO64S2A_STD.param",
        "Y14REMOTE_STD.param", "Y30REMOTE_STD.param",  "Y50REMOTE_STD.param",
    };
    QStringList written = QDir(params()).entryList(QDir::Files | QDir::Hidden);
    written.sort();
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(written, sorted);
    for (const QString& name : written) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = TestSupport::readFile(params() + "/" + name);
        EXPECT_TRUE(IsAsciiWithCrLf(bytes));
        EXPECT_TRUE(bytes.contains("0xA5C3, // Addr=340 Decimal=42435    SerCommPassword\r\n"));
    }

    // A second run replaces what is there.
    const QString one = params() + "/QN42_STD.param";
    const QByteArray good = TestSupport::readFile(one);
    ASSERT_TRUE(TestSupport::writeFile(one, "stale"));
    const ProgramRun second = runProgram();
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(TestSupport::readFile(one), good);
}

TEST_F(ParamsMode, AFileThatCannotBeWrittenEndsTheRunWithTheError) {
    // The first model's file is taken by a folder: no write there succeeds, whoever runs the
    // program and wherever the folder lies. A later model's earlier file is left as it was.
    const QString first = params() + "/QN64S1_STD.param";
    ASSERT_TRUE(QDir().mkpath(first));
    const QString later = params() + "/QN42_STD.param";
    ASSERT_TRUE(TestSupport::writeFile(later, "earlier file\r\n"));

    const ProgramRun run = runProgram();

    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("Error writing file: " + QFile::encodeName(first)))
        << run.err.toStdString();
    expectNoUnlockWord(run);
    EXPECT_TRUE(QFileInfo(first).isDir());
    EXPECT_EQ(TestSupport::readFile(later).toStdString(), "earlier file\r\n");
    EXPECT_EQ(QDir(params()).entryList(QDir::Files | QDir::Hidden), QStringList{"QN42_STD.param"});
}

} // namespace
