// The chart's range editor: Esc keeps the scratch set-up's limit, Enter and Tab check the value
// against the model of the scratch set-up and the other limit, store it and close.
#include "MonitoringFixture.h"
#include "monitoring/frmOSEditChart.h"
#include "support/LayoutCheck.h"
#include "ui/MaskedEdit.h"

#include <QLineEdit>

namespace {

// Fixture for the chart's range editor: each test starts with the Workspace and the scratch set-up
// on different models, so checking against the wrong set-up's model gives answers other than the
// ones the tests expect.
class RangeEditor : public MonitoringTest {
protected:
    void SetUp() override {
        MonitoringTest::SetUp();
        // The chart shows model 0 (limits 4 to 200 in); the Workspace holds model 1 (1 to 48).
        ASSERT_EQ(gWorkspaceSetup->Parameter(99, 1), ParameterStatus::Ok);
        ASSERT_EQ(gScratchSetup->Parameter(99, 0), ParameterStatus::Ok);
        // Parameters 31 and 32 are the minimum and maximum distance, as the caption test shows; 12
        // and 96 lie inside model 0's range with room on both sides, so a case can cross either
        // the other limit or the model's range.
        ASSERT_EQ(gScratchSetup->Parameter(31, 12), ParameterStatus::Ok);
        ASSERT_EQ(gScratchSetup->Parameter(32, 96), ParameterStatus::Ok);
    }
    // Each call replaces the editor in the unique_ptr and destroys the previous one, so a loop
    // gets a fresh dialog per case; InitParameter runs before show so the field already holds the
    // stored limit.
    frmOSEditChart& edit(short parameter) {
        editor = std::make_unique<frmOSEditChart>();
        editor->InitParameter(parameter);
        editor->show();
        return *editor;
    }
    // Clearing first makes the typed text replace the shown limit instead of being added to it;
    // the one key then ends the entry.
    void type(const QString& text, Qt::Key key) {
        QLineEdit* field = editor->numParameter->edit();
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, key);
    }
    // Being hidden is not enough: the result separates Esc (Rejected) from Enter or Tab
    // (Accepted).
    bool closedWith(int result) const { return !editor->isVisible() && editor->result() == result; }
    std::unique_ptr<frmOSEditChart> editor;
};

TEST_F(RangeEditor, ShowsTheLimitWithItsCaptionAndTheUnitsMask) {
    edit(31);
    EXPECT_EQ(editor->numParameter->CaptionText(), "Minimum Distance:");
    EXPECT_EQ(editor->numParameter->Text(), "12");
    EXPECT_EQ(editor->numParameter->Mask(), "$3.2");
    edit(32);
    EXPECT_EQ(editor->numParameter->CaptionText(), "Maximum Distance:");
    EXPECT_EQ(editor->numParameter->Text(), "96");
    EXPECT_TRUE(LayoutCheck::textsWhole(editor.get()));
}

TEST_F(RangeEditor, EnterAndTabStoreAValidLimitEscKeepsIt) {
    const struct {
        short parameter;
        const char* text;
        Qt::Key key;
        double stored31, stored32;
        int result;
    } cases[] = {
        {31, "20", Qt::Key_Return, 20, 96, QDialog::Accepted},
        {31, "20", Qt::Key_Tab, 20, 96, QDialog::Accepted},
        {32, "150", Qt::Key_Enter, 12, 150, QDialog::Accepted}, // beyond the Workspace's 48
        {32, "150", Qt::Key_Escape, 12, 96, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.key));
        // Reset before every case, because an accepted case leaves its value in the scratch set-up
        // and the next case expects 12 and 96 again.
        ASSERT_EQ(gScratchSetup->Parameter(31, 12), ParameterStatus::Ok);
        ASSERT_EQ(gScratchSetup->Parameter(32, 96), ParameterStatus::Ok);
        edit(c.parameter);
        type(c.text, c.key);
        EXPECT_TRUE(closedWith(c.result));
        EXPECT_EQ(gScratchSetup->Parameter(31), c.stored31);
        EXPECT_EQ(gScratchSetup->Parameter(32), c.stored32);
    }
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(RangeEditor, RefusesALimitThatCrossesTheOtherOrLeavesTheModelsRange) {
    const struct {
        short parameter;
        const char* text;
        const char* message; // the start of it
    } cases[] = {
        {31, "96", "Range - The value of the parameter 'Minimum Distance' must be less than '96'."},
        {32, "12",
         "Range - The value of the parameter 'Maximum Distance' must be greater than '12'."},
        {32, "250",
         "Range - The value of the parameter 'Maximum Distance' must be inclusively "
         "between 4.00 and "},
        {31, "2",
         "Range - The value of the parameter 'Minimum Distance' must be inclusively "
         "between 4.00 and "}, // the Workspace's model would allow it
        {31, "", "Range - The value of the parameter 'Minimum Distance' must be inclusively"},
    };
    // A limit equal to the other one is refused too: 96 as the minimum against a maximum of 96,
    // and 12 as the maximum against a minimum of 12; blank text fails the range check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared per case so the check below sees only this case's single error box.
        boxes.clear();
        edit(c.parameter);
        type(c.text, Qt::Key_Return);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->numParameter->Text(), c.text); // kept for a correction
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].boxType, BoxError);
        EXPECT_EQ(boxes.requests[0].caption, "Data Edit Error");
        EXPECT_TRUE(boxes.requests[0].text.startsWith(c.message))
            << boxes.requests[0].text.toStdString();
        // A refused value stores nothing, so both limits keep the values the fixture set.
        EXPECT_EQ(gScratchSetup->Parameter(31), 12);
        EXPECT_EQ(gScratchSetup->Parameter(32), 96);
    }
}

} // namespace
