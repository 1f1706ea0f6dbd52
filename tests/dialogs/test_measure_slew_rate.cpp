// The Measure dialog's rate box while "Rate of Change" is on: in every distance unit, a rate the
// sensor would store as 0 is refused with the range message, the least rate it keeps is taken.
#include "DialogFixture.h"
#include "dialogs/frmMeasurements.h"
#include "sensor/clsUnits.h"
#include "sensor/modEnums.h"
#include "sensor/modGainTable.h"

#include <QPushButton>

namespace {

class MeasureSlewRate : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        modGainTable::LoadGainTable();
    }
    // Opens the dialog in the unit with Rate of Change chosen, types the rate and presses OK.
    frmMeasurements& okWithRate(const QString& rate) {
        boxes.clear();
        auto& d = open<frmMeasurements>();
        choose(d.cboOutputLimitingMode, OutputLimitingModeOption::RateOfChange);
        type(d.numSlewLimit, rate);
        EXPECT_EQ(d.numSlewLimit->Text(), rate);
        d.cmdOK->click();
        return d;
    }
};

TEST_F(MeasureSlewRate, ARateThatWouldStoreZeroIsRefusedInEveryUnit) {
    // Model 0's defaults. The register counts 0.000010327 in/s, so one step of the shown decimals
    // is below half a register in every unit but inches and feet.
    const struct {
        short unit;
        const char* step;  // one step of the box's decimals
        const char* least; // the least rate stored above 0
    } cases[] = {
        {DistanceUnitChoice::Inches, "0.00001", "0.00001"},
        {DistanceUnitChoice::Feet, "0.000001", "0.000001"},
        {DistanceUnitChoice::Yards, "0.0000001", "0.0000002"},
        {DistanceUnitChoice::mm, "0.0001", "0.0002"},
        {DistanceUnitChoice::cm, "0.00001", "0.00002"},
        {DistanceUnitChoice::Meters, "0.0000001", "0.0000002"},
        {DistanceUnitChoice::Counts, "0.001", "0.002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(gUnits->SpeedUnits(c.unit).toStdString());
        gPreferences->IntParameter(Pref::DistanceUnits, c.unit);
        useModel(0);
        set(70, 5);
        const auto before = image();

        if (QString::fromLatin1(c.step) != QString::fromLatin1(c.least)) {
            okWithRate(c.step);
            EXPECT_EQ(boxes.requests.size(), 1u) << "a rate stored as 0 was taken";
            if (boxes.requests.size() == 1) {
                EXPECT_EQ(boxes.requests[0].boxType, 4);
                EXPECT_EQ(boxes.requests[0].caption, "Measurements");
                const QString text = boxes.requests[0].text;
                EXPECT_TRUE(text.startsWith("Filter Options - The value of the parameter "
                                            "'SlewRate' must be inclusively between " +
                                            QString::fromLatin1(c.least) + " and "))
                    << text;
                EXPECT_TRUE(text.endsWith(".")) << text;
                EXPECT_TRUE(stillOpen());
                EXPECT_EQ(image(), before);
            }
        }

        okWithRate(c.least);
        EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(closedWith(QDialog::Accepted));
        EXPECT_EQ(gWorkspaceSetup->Fields().SlewLimit, 1);
        EXPECT_GT(get(70), 0);
    }
}

TEST_F(MeasureSlewRate, ZeroStaysAllowedWhileTheRateIsNotUsed) {
    gPreferences->IntParameter(Pref::DistanceUnits, DistanceUnitChoice::mm);
    auto& d = open<frmMeasurements>();
    choose(d.cboOutputLimitingMode, OutputLimitingModeOption::SlowFast);
    type(d.numSlewLimit, "0.0001");
    d.cmdOK->click();
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(gWorkspaceSetup->Fields().SlewLimit, 0);
}

} // namespace
