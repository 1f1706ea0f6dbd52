#include "services/AutoCommandLine.h"
#include "services/clsTollvaneINI.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace {

using Form = AutoCommandLine::Form;

struct AutoCase {
    const char* line;
    Form form;
    short address, comPort, baud;
    const char* ip;
    short ipPort;
};

} // namespace

TEST(AutoCommandLine, UsableLinesGiveTheirFields) {
    const AutoCase cases[] = {
        {"AUTO COM5,1,4", Form::Com, 5, 1, 4, "", 0},
        {"AUTO COM 5, 1, 4", Form::Com, 5, 1, 4, "", 0}, // blanks around fields are harmless
        {"AUTOXCOM5,1,4", Form::Com, 5, 1, 4, "", 0},    // the fifth character is not examined
        {"AUTO COM247,255,0", Form::Com, 247, 255, 0, "", 0},
        {"AUTO IP2,192.168.1.20,502", Form::Ip, 2, 0, 0, "192.168.1.20", 502},
        {"AUTO IP 2, 10.0.0.1 ,9999", Form::Ip, 2, 0, 0, "10.0.0.1", 9999},
        {"AUTO IP1,0.0.0.0,1", Form::Ip, 1, 0, 0, "0.0.0.0", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const AutoCommandLine a = AutoCommandLine::parse(QString::fromLatin1(c.line));
        EXPECT_EQ(a.ignoredBecause, "");
        EXPECT_EQ(a.form, c.form);
        EXPECT_EQ(a.netAddress, c.address);
        EXPECT_EQ(a.comPort, c.comPort);
        EXPECT_EQ(a.baudIndex, c.baud);
        EXPECT_EQ(a.ipAddress, QString::fromLatin1(c.ip));
        EXPECT_EQ(a.ipPort, c.ipPort);
    }
}

TEST(AutoCommandLine, FieldsAreSplitAtTheFirstTwoCommasOnly) {
    const AutoCommandLine a = AutoCommandLine::parse("AUTO COM 5, 1,4");
    EXPECT_EQ(a.modeText(), "COM");
    EXPECT_EQ(a.field1, "5");
    EXPECT_EQ(a.field2, " 1");
    EXPECT_EQ(a.field3, "4");
    // The third field keeps a further comma, which makes it no number: the line is ignored.
    const AutoCommandLine extra = AutoCommandLine::parse("AUTO COM5,1,4,7");
    EXPECT_FALSE(extra.isConnectRequest());
    EXPECT_NE(extra.ignoredBecause, "");
}

TEST(AutoCommandLine, OtherLinesAreNoRequest) {
    // Not an AUTO line at all: no request and nothing to report.
    for (const char* line : {"", "auto COM5,1,4", "SETINTERFACE", "PARAMS", " AUTO COM5,1,4"}) {
        SCOPED_TRACE(line);
        const AutoCommandLine a = AutoCommandLine::parse(QString::fromLatin1(line));
        EXPECT_FALSE(a.isConnectRequest());
        EXPECT_EQ(a.ignoredBecause, "");
    }
}

TEST(AutoCommandLine, MalformedLinesAreIgnoredWhole) {
    const char* lines[] = {
        "AUTO",
        "AUTO TCP5,1,4",
        "AUTO COM5,1",     // two fields
        "AUTO COM",        // none
        "AUTO COM,1,4",    // empty address
        "AUTO COMx,1,4",   // not a number
        "AUTO COM5.5,1,4", // not a whole number
        "AUTO COM-5,1,4",  // sign
        "AUTO COM0,1,4",   // address out of range
        "AUTO COM248,1,4",
        "AUTO COM5,0,4", // COM port out of range
        "AUTO COM5,256,4",
        "AUTO COM5,1,5", // baud index out of range
        "AUTO COM5,1,99999999999",
        "AUTO IP2,192.168.1,502", // three octets
        "AUTO IP2,192.168.1.256,502",
        "AUTO IP2,host.example,502",
        "AUTO IP2,1.2.3.4x,502",
        "AUTO IP2,1.2.3.4,0", // TCP port out of range: the dialog's entry holds four digits
        "AUTO IP2,1.2.3.4,10000",
        "AUTO IP2,1.2.3.4,20000",
        "AUTO IP2,1.2.3.4,40000",
        "AUTO COM5,1,4\n", // control characters
        "AUTO COM5,\t1,4",
        "AUTO IP2,1.2.3.4,502\x1b",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const AutoCommandLine a = AutoCommandLine::parse(QString::fromLatin1(line));
        EXPECT_FALSE(a.isConnectRequest());
        EXPECT_EQ(a.modeText(), "");
        EXPECT_NE(a.ignoredBecause, "");
    }
}

TEST(AutoCommandLine, AppliedLineSetsTheConnectionPreferences) {
    ScopedTestFolders folders;
    clsTollvaneINI p;
    ASSERT_TRUE(p.Load());
    p.BoolParameter(Pref::CommunicationsUseIP, true);
    p.Dirty(false);

    AutoCommandLine::parse("AUTO COM5,1,4").applyTo(p);
    EXPECT_FALSE(p.BoolParameter(Pref::CommunicationsUseIP));
    EXPECT_EQ(p.IntParameter(Pref::CommunicationsCommPort), 1);
    EXPECT_EQ(p.IntParameter(Pref::CommunicationsBaudrate), 4);
    EXPECT_EQ(p.IntParameter(Pref::CommunicationsNetAddress), 5);
    EXPECT_TRUE(p.Dirty());

    AutoCommandLine::parse("AUTO IP2,192.168.0.7,502").applyTo(p);
    EXPECT_TRUE(p.BoolParameter(Pref::CommunicationsUseIP));
    EXPECT_EQ(p.IntParameter(Pref::CommunicationsNetAddress), 2);
    EXPECT_EQ(p.IntParameter(Pref::CommunicationsIPPort), 502);
    EXPECT_EQ(p.StrParameter(Pref::CommunicationsIPAddress), "192.168.0.7");
    // The COM settings stay as the first line left them.
    EXPECT_EQ(p.IntParameter(Pref::CommunicationsCommPort), 1);

    // An ignored line changes nothing.
    p.Dirty(false);
    AutoCommandLine::parse("AUTO COM9,300,1").applyTo(p);
    EXPECT_FALSE(p.Dirty());
}
