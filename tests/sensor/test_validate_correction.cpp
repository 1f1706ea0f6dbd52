// Correction of Workspace values that the limits no longer allow, and its
// report.
#include "test_limits_fixture.h"

#include "sensor/modValidate.h"

namespace {

// Generous limits for everything a set-up holds, so a fresh set-up needs no
// correction, then the few rows a test narrows.
QByteArray limits(const QByteArray& narrowed) {
    QByteArray content;
    // Every parameter from 0 to 71 gets the full 0..65535 range, except 14, which gets
    // -20.5..43.25, so a fresh set-up needs no correction.
    for (int p = 0; p <= 71; ++p)
        content += p == 14 ? QByteArray("0, 14, -20.5, 43.25, 0\n")
                           : "0, " + QByteArray::number(p) + ", 0, 65535, 0\n";
    for (int p : {90, 91, 93, 96, 97, 114, 115})
        content += "0, " + QByteArray::number(p) + ", 0, 65535, 0\n";
    // The narrowed rows come after the generous rows for the same numbers, and the tests rely on
    // the later row taking effect: 91 is allowed 0..65535 above but only 0..2 here.
    return content + narrowed;
}

using CorrectOutOfRange = LimitsFixture;

} // namespace

TEST_F(CorrectOutOfRange, ResetsWhatIsOutOfRangeAndReportsIt) {
    // The last three columns are minimum, maximum and default. For example, 91 now allows 0..2
    // with default 1, so the 3 set below is reset to 1.
    loadLimits(limits("0, 91, 0, 2, 1\n"     // Output 1: Off .. Switch (Sinking-NPN)
                      "0, 90, 0, 1, 0\n"     // Output 2: Off .. 0-10VDC
                      "0, 31, 4, 200, 6\n"   // Range MIN, inches
                      "0, 32, 4, 200, 100\n" //
                      "0, 33, 4, 200, 6\n"   //
                      "0, 60, 0, 1, 0\n"     // master/slave mode: None .. Master
                      "0, 72, 1, 2, 1\n"     // never corrected, whatever the file says
                      "0, 99, 5, 6, 5\n"));
    clsSensor& w = *gWorkspaceSetup;
    ASSERT_EQ(w.Parameter(91, 3), ParameterStatus::Ok);
    ASSERT_EQ(w.Parameter(90, 2), ParameterStatus::Ok);
    ASSERT_EQ(w.Parameter(31, 2), ParameterStatus::Ok);
    // 200.5 is accepted although the row says 200, and the report below shows the range as
    // 4-200.5, so the maximum in force is wider than the file's figure.
    ASSERT_EQ(w.Parameter(32, 200.5), ParameterStatus::Ok); // the widened maximum
    ASSERT_EQ(w.Parameter(33, 4), ParameterStatus::Ok);     // the minimum
    ASSERT_EQ(w.Parameter(60, 2), ParameterStatus::Ok);
    w.Description("kept");
    // The stored value is kept for an exact comparison afterwards, rather than comparing against
    // the literal 200.5.
    const double max = w.Parameter(32);
    ASSERT_GT(max, 200);

    modValidate::CorrectOutOfRangeParameters();

    // All corrections go into one warning box. It lists the old value, the new value and the range
    // under group headings, and list parameters are shown by their names rather than their
    // numbers.
    ASSERT_EQ(responder.requests.size(), 1u);
    const auto& box = responder.requests[0];
    EXPECT_EQ(box.kind, MessageService::BoxKind::Big);
    EXPECT_EQ(box.boxType, BoxWarning);
    EXPECT_EQ(box.caption, "Sensor Data");
    EXPECT_EQ(box.text.toStdString(),
              "Parameter CORRECTION(S)\r\n"
              "\r\n"
              "These parameters were set to new default values in the \r\n"
              "Workspace because prior values are now out of range.\r\n"
              "\r\n"
              "Move Workspace to Sensor to bring sensor up to date.\r\n"
              "\r\n"
              "                                           Old Value      New "
              "Value      Range\r\n"
              "Wiring\r\n"
              "   Output 1 Configuration                  Switch "
              "(Sourcing-PNP) 4-20ma         "
              "Off-Switch (Sinking-NPN)\r\n"
              "   Output 2 Configuration                  Switch "
              "(Sinking-NPN) Off            "
              "Off-0-10VDC\r\n"
              "Main Screen\r\n"
              "   Range MIN                               2              6       "
              "       "
              "4-200.5\r\n"
              "Measurements/General\r\n"
              "   Measurement Activation(Master/Slave Mode) Slave          None   "
              "        "
              "None-Master\r\n");

    EXPECT_EQ(w.Parameter(91), 1);
    EXPECT_EQ(w.Parameter(90), 0);
    EXPECT_EQ(w.Parameter(31), 6);
    EXPECT_EQ(w.Parameter(60), 0);
    // Values on their limits, the description and the model stay.
    EXPECT_EQ(w.Parameter(32), max);
    EXPECT_EQ(w.Parameter(33), 4);
    EXPECT_EQ(w.Description(), "kept");
    // Parameter 99 stays 0 even though its row allows only 5..6, so that row has no effect here.
    EXPECT_EQ(w.Parameter(99), 0);
}

TEST_F(CorrectOutOfRange, ShowsNothingWhenEverythingFits) {
    loadLimits(limits("0, 31, 0, 200, 6\n"));
    clsSensor& w = *gWorkspaceSetup;
    ASSERT_EQ(w.Parameter(31, 200), ParameterStatus::Ok);
    ASSERT_EQ(w.Parameter(91, 3), ParameterStatus::Ok);
    modValidate::CorrectOutOfRangeParameters();
    // No box is shown when nothing changes; 200 equals the maximum, so it fits.
    EXPECT_TRUE(responder.requests.empty());
    EXPECT_EQ(w.Parameter(31), 200);
    EXPECT_EQ(w.Parameter(91), 3);
}

TEST_F(CorrectOutOfRange, OnlyTheWorkspaceIsCorrected) {
    loadLimits(limits("0, 91, 0, 2, 1\n"));
    clsSensor sensor;
    // The sensor set-up is hooked in only for this one call and cleared at once, so no other test
    // sees it.
    gSensorSetup = &sensor;
    ASSERT_EQ(sensor.Parameter(91, 3), ParameterStatus::Ok);
    ASSERT_EQ(gWorkspaceSetup->Parameter(91, 3), ParameterStatus::Ok);
    modValidate::CorrectOutOfRangeParameters();
    gSensorSetup = nullptr;
    EXPECT_EQ(responder.requests.size(), 1u);
    EXPECT_EQ(gWorkspaceSetup->Parameter(91), 1);
    // The sensor keeps 3 although it breaks the same limits as the Workspace value that was reset.
    EXPECT_EQ(sensor.Parameter(91), 3);
}

TEST_F(CorrectOutOfRange, ADefaultTheFieldCannotHoldIsReportedAsNotSet) {
    // Averaging samples are a byte: every value lies below 260, and 300 does not fit.
    loadLimits(limits("0, 28, 260, 1000, 300\n"));
    ASSERT_EQ(gWorkspaceSetup->Parameter(28, 4), ParameterStatus::Ok);
    modValidate::CorrectOutOfRangeParameters();
    ASSERT_EQ(responder.requests.size(), 1u);
    EXPECT_TRUE(responder.requests[0].text.endsWith(
        "Measurements/Filter Options/Averaging\r\n"
        "   Samples                                 4              not set: Overflow 260-1000\r\n"))
        << responder.requests[0].text.toStdString();
    // The default 300 cannot be stored, so the report says "not set: Overflow". The old 4 stays in
    // place although it is below the minimum of 260.
    EXPECT_EQ(gWorkspaceSetup->Parameter(28), 4);
}
