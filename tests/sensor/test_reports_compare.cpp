// Parameter descriptors, the comparison of two set-ups and the three text reports.
#include "SetupFixture.h"

namespace {

using ReportTest = SetupFixture;

// Reports pad their columns with spaces, and the expected lines below are built from these runs so
// that the column widths read as numbers.
QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// Every report line, the last included, ends in CR LF. Splitting on it therefore leaves an empty
// string at the end, which is dropped.
QStringList linesOf(const QString& report) {
    EXPECT_TRUE(report.endsWith("\r\n"));
    QStringList lines = report.split("\r\n");
    lines.removeLast();
    return lines;
}

TEST_F(ReportTest, DescriptorsAndOptionTexts) {
    clsSensor setup;
    // ParameterType answers with a digit as text. Numbers without a descriptor (15, 100, 119, -1)
    // give 3, along with an empty location and an empty description.
    EXPECT_EQ(setup.ParameterType(91), "0");
    EXPECT_EQ(setup.ParameterType(31), "1");
    EXPECT_EQ(setup.ParameterType(72), "2");
    EXPECT_EQ(setup.ParameterType(15), "3");
    EXPECT_EQ(setup.ParameterLocation(15), "");
    EXPECT_EQ(setup.ParameterDescription(15), "");
    EXPECT_EQ(setup.ParameterType(100), "3") << "system rows only in the boot-load table";
    EXPECT_EQ(setup.ParameterLocation(70),
              "Measurements/Filter Options/Distance Limiting/Slow Fast");
    EXPECT_EQ(setup.ParameterDescription(46), "Hysterisis/Width");
    EXPECT_EQ(setup.ParameterType(119), "3");
    EXPECT_EQ(setup.ParameterType(-1), "3");

    // Five question marks come back when the number has no list (31), when the index is past the
    // list (list 0 holds two texts) or when the index is negative.
    EXPECT_EQ(setup.ParameterListText(91, 3), "Switch (Sourcing-PNP)");
    EXPECT_EQ(setup.ParameterListText(12, 0), "Enabled");
    EXPECT_EQ(setup.ParameterListText(31, 0), "?????");
    EXPECT_EQ(setup.ParameterListText(0, 5), "?????");
    EXPECT_EQ(setup.ParameterListText(0, -1), "?????");

    // The comparison table starts with 77 numbers, first 91 and last 12. The report tests below
    // count their rows against it.
    ASSERT_EQ(setup.CompareParrameterCollection.size(), 77);
    EXPECT_EQ(setup.CompareParrameterCollection.front(), 91);
    EXPECT_EQ(setup.CompareParrameterCollection.back(), 12);
}

TEST_F(ReportTest, DistancesEqualAtTheShownRoundingCompareEqual) {
    clsSensor a, b;
    a.Fields().MinRange = 2068; // 6.998 in
    b.Fields().MinRange = 2069; // 7.001 in
    a.Fields().RAMRefresh = 1;  // neither compared nor reported
    a.Fields().LiveDistance = 500;
    a.Fields().UserCurveScale = 2.5;
    // At the inch rounding both minimums show 7.00, so the set-ups compare equal. RAMRefresh,
    // LiveDistance and UserCurveScale differ without effect.
    EXPECT_TRUE(a.Compare(a, b));
    // The report is the header line alone. The first name starts at column 43, and the second 33
    // columns later (4 letters plus 29 blanks).
    EXPECT_EQ(a.CompareReport("File", a, "Workspace", b),
              blanks(43) + "File" + blanks(29) + "Workspace\r\n");

    // In counts, 2068 and 2069 stay apart, so the same pair now differs and the report gains a
    // location line and one row.
    setUnit(DistanceUnitChoice::Counts);
    EXPECT_FALSE(a.Compare(a, b));
    // Row labels are indented by three and padded to 43 characters, so each value sits under its
    // name: "   Range MIN" is 12 characters plus 31 blanks.
    EXPECT_EQ(a.CompareReport("File", a, "Workspace", b),
              blanks(43) + "File" + blanks(29) + "Workspace\r\n" + "Main Screen\r\n" +
                  "   Range MIN" + blanks(31) + "2068" + blanks(29) + "2069\r\n");
}

TEST_F(ReportTest, CompareReportListsEveryDifferenceInColumns) {
    clsSensor file, work;
    for (clsSensor* s : {&file, &work}) {
        s->Fields().MaxRange = 20000;
        s->Description("Tank");
    }
    file.Fields().Out1Config = 1;
    work.Fields().Out1Config = 3;
    work.Description("TANK");
    work.Fields().MaxRange = 20100;    // 68.02 in against 67.68 in
    file.Fields().LOSVoltage = 3;      // beyond its three texts
    work.Fields().MasterSlaveMode = 1; // a label of 41 characters
    file.Fields().RunMode = 3;         // the reports' own run-mode words

    EXPECT_FALSE(file.Compare(file, work));
    // Rows follow the comparison table, each under its location line. The 44-character
    // Master/Slave label with its indent gets no padding, so "None" follows it directly. A
    // LOSVoltage index past its texts shows "Invalid Value" rather than question marks. Run mode 3
    // and 0 print the reports' own words.
    const QString expected =
        blanks(43) + "File" + blanks(29) + "Workspace\r\n" + "Wiring\r\n" +
        "   Output 1 Configuration" + blanks(18) + "4-20ma" + blanks(27) +
        "Switch (Sourcing-PNP)\r\n" + "Main Screen\r\n" + "   Sensor Description" + blanks(22) +
        "Tank" + blanks(29) + "TANK\r\n" + "   Range MAX" + blanks(31) + "67.68" + blanks(28) +
        "68.02\r\n" + "Analog Outputs\r\n" + "   No Sync Voltage" + blanks(25) + "Invalid Value" +
        blanks(20) + "Hold\r\n" + "Measurements/General\r\n" +
        "   Measurement Activation(Master/Slave Mode)None" + blanks(29) + "Master\r\n" +
        "   Measurement Activation(Run Mode)" + blanks(8) + "Polled Hold" + blanks(22) +
        "Modbus Streaming\r\n";
    EXPECT_EQ(file.CompareReport("File", file, "Workspace", work), expected);
}

TEST_F(ReportTest, ValueAndBootLoadReports) {
    clsSensor setup;
    setup.Fields().RunMode = 2;
    setup.Fields().Out1Config = 1;
    setup.Fields().HardwareVersion = 12;

    const QStringList equal = linesOf(setup.EqualReport(setup));
    ASSERT_EQ(equal.size(), 1 + 13 + 77); // header, location lines, rows
    EXPECT_EQ(equal[0], blanks(43) + "Sensor");
    EXPECT_EQ(equal[1], "Wiring");
    EXPECT_EQ(equal[2], "   Output 1 Configuration" + blanks(18) + "4-20ma");
    EXPECT_TRUE(equal.contains("   Measurement Activation(Run Mode)" + blanks(8) + "Polled Run"));
    EXPECT_EQ(equal.last(), "   Teach Mode" + blanks(30) + "Enabled");

    const QStringList boot = linesOf(setup.BootLoadReport());
    // The boot-load report adds a "System Parameter" location and 8 system rows. Every value there
    // is padded to 33 characters, for example "12" plus 31 blanks.
    ASSERT_EQ(boot.size(), 1 + 14 + 85);
    EXPECT_EQ(boot[0], "Currents Sensor Parameters");
    EXPECT_EQ(boot[1], "System Parameter");
    EXPECT_EQ(boot[2], "   Hardware Version" + blanks(24) + "12" + blanks(31));
    EXPECT_EQ(boot[3], "   Firmware Version" + blanks(24) + "0" + blanks(32));
    EXPECT_EQ(boot[5], "   Baudrate" + blanks(32) + "9600 bps" + blanks(25));
    // Run mode 2 reads "Polled Run" in the equal report but "Reserved" here, so the two reports
    // name run modes differently.
    EXPECT_TRUE(
        boot.contains("   Measurement Activation(Run Mode)" + blanks(8) + "Reserved" + blanks(25)));

    // The system rows stay in this set-up's table and take part in its comparisons.
    EXPECT_EQ(setup.CompareParrameterCollection.size(), 85);
    // The copy differs only in NetworkAddress, a system row.
    clsSensor other = setup;
    other.Fields().NetworkAddress = 7;
    EXPECT_FALSE(setup.Compare(setup, other));
    // Compare uses the table of the set-up it is called on. The copy differs through this set-up's
    // 85 rows but matches through a fresh set-up's 77.
    EXPECT_TRUE(clsSensor().Compare(setup, other));
}

} // namespace
