// Group Control's rules that need neither a bus nor a window: role tags, the scan range, the
// busy bars' bounce, member-file names and the group file's lists.
#include "connection/GroupControlState.h"
#include "connection/frmNetList.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "services/GlobalObjects.h"
#include "startup/modPublicClasses.h"
#include "ui/WindowTable.h"

#include <QWidget>

#include <gtest/gtest.h>
#include <optional>
#include <vector>

// Gives gtest a readable form for QString values in failure messages, printing the text between
// double quotes.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// In these rows a masterSlave of 0 leaves the run mode alone to decide and ignores the slave ID: 3
// gives P, 0 gives S, 1 and 2 give C. A masterSlave of 1 or 2 gives M- or S- followed by slaveID
// plus one, so {1, 1, 2} gives M-3. A slave ID of 5 or 15, or a masterSlave of 3, falls back to C.
TEST(GroupRules, RoleTags) {
    const struct {
        int masterSlave, runMode, slaveID;
        const char* tag;
    } cases[] = {
        {0, 1, 0, "C"},   {0, 3, 0, "P"},   {0, 0, 0, "S"},   {0, 2, 0, "C"},   {0, 3, 4, "P"},
        {1, 0, 0, "M-1"}, {1, 1, 2, "M-3"}, {1, 3, 4, "M-5"}, {2, 1, 0, "S-1"}, {2, 0, 4, "S-5"},
        {1, 1, 5, "C"},   {2, 1, 15, "C"},  {3, 3, 1, "C"},
    };
    // The streamed numbers name the row that failed.
    for (const auto& c : cases)
        EXPECT_EQ(frmNetList::RoleTag(c.masterSlave, c.runMode, c.slaveID), c.tag)
            << c.masterSlave << " " << c.runMode << " " << c.slaveID;
}

// The rows keep the range within 1..247, clamping the start first and then raising the limit to
// the start when it is below it. For example, {250, 3} gives a start of 247, and the limit 3 then
// rises to 247.
TEST(GroupRules, ScanRangeFromPreferencesIsClampedAndOrdered) {
    const struct {
        short start, limit, wantStart, wantLimit;
    } cases[] = {
        {1, 10, 1, 10}, {5, 5, 5, 5},       {0, 10, 1, 10},       {-3, 300, 1, 247},
        {9, 4, 9, 9},   {250, 3, 247, 247}, {247, 247, 247, 247},
    };
    for (const auto& c : cases) {
        // ClampScanRange changes its arguments in place, so each row works on copies.
        short start = c.start, limit = c.limit;
        frmNetList::ClampScanRange(start, limit);
        EXPECT_EQ(start, c.wantStart) << c.start << ".." << c.limit;
        EXPECT_EQ(limit, c.wantLimit) << c.start << ".." << c.limit;
    }
}

TEST(GroupRules, BusyBarBouncesInsideItsBackgroundAndRestsOneStepAtEachEnd) {
    // The scan bar: 135 twips in a background of 3015, steps of 100.
    short direction = 1;
    int left = 0;
    std::vector<int> path;
    // Sixty steps are enough for a run to the right edge, the turn, a run back to the left and the
    // turn there, with three steps to spare.
    for (int n = 0; n < 60; ++n) {
        // The arguments are the background's left (0) and width (3015), the bar's current left,
        // its width (135) and the step (100).
        left = frmNetList::BounceBar(0, 3015, left, 135, 100, direction);
        path.push_back(left);
        EXPECT_GE(left, 0);
        EXPECT_LE(left + 135, 3015);
    }
    EXPECT_EQ(path[27], 2800); // the last step that fits: 2800 + 135 + 100 > 3015
    EXPECT_EQ(path[28], 2800); // turns and stays
    EXPECT_EQ(path[29], 2700);
    EXPECT_EQ(path[55], 100); // back at the left: 100 - 100 is not beyond the edge
    EXPECT_EQ(path[56], 100);
    EXPECT_EQ(path[57], 200);
    EXPECT_EQ(direction, 1);
}

// In these rows only a three-letter extension after the last path separator is replaced by
// -ID<address>.cfg, with its case kept. Otherwise the suffix is appended to the whole name.
TEST(GroupRules, MemberFileNames) {
    const struct {
        const char* group;
        short address;
        const char* member;
    } cases[] = {
        {"/data/line1.grp", 3, "/data/line1-ID3.cfg"},
        {"/data/line1.mfg", 12, "/data/line1-ID12.cfg"},
        {"/data/LINE1.GRP", 247, "/data/LINE1-ID247.cfg"},
        {"/data/line1.gr", 3, "/data/line1.gr-ID3.cfg"},     // a short extension stays
        {"/data/line1", 3, "/data/line1-ID3.cfg"},           // no extension
        {"/data.old/line1", 3, "/data.old/line1-ID3.cfg"},   // a dot in the folder
        {"/data/line1.grps", 3, "/data/line1.grps-ID3.cfg"}, // four letters
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmNetList::SensorConfigFileName(c.address, c.group), c.member) << c.group;
}

// Each item is removed up to and including its comma, even when it is not a whole number. Blanks
// around a number are allowed, as " 7 " yields 7. An empty item, text or a fraction yields
// nullopt.
TEST(GroupRules, CommaItemsArePoppedWholeAndCheckedForWholeNumbers) {
    const struct {
        const char* list;
        std::optional<int> item;
        const char* rest;
    } cases[] = {
        {"3,7,12", 3, "7,12"},
        {"12", 12, ""},
        {"100,", 100, ""},
        {" 7 ,8", 7, "8"},
        {",7", std::nullopt, "7"},
        {"x,7", std::nullopt, "7"},
        {"3.5,7", std::nullopt, "7"},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // PopCommaItem shortens the list in place, so each row gets its own copy.
        QString list = c.list;
        EXPECT_EQ(frmNetList::PopCommaItem(list), c.item) << c.list;
        EXPECT_EQ(list, c.rest) << c.list;
    }
}

TEST(GroupRules, StateLivesWithTheGlobalObjectsAndTheWindowIsInTheTable) {
    EXPECT_TRUE(WindowTable::contains("frmNetList"));
    EXPECT_TRUE(WindowTable::contains("frmSensorSource"));
    // This expects that no GlobalObjects is alive when the test starts.
    EXPECT_EQ(gGroupControlState, nullptr);
    {
        // The group state exists only while a GlobalObjects lives, and its destruction sets the
        // pointer back to null.
        GlobalObjects globals;
        ASSERT_NE(gGroupControlState, nullptr);
        gGroupControlState->FoundCount = 2;
    }
    EXPECT_EQ(gGroupControlState, nullptr);
    GlobalObjects again;
    ASSERT_NE(gGroupControlState, nullptr);
    EXPECT_EQ(gGroupControlState->FoundCount, 0); // a new run starts empty
}

TEST(GroupRules, WindowOpensWithoutTheProgramsObjects) {
    // As a check over every window of the table opens it: nothing to talk to, a box, no crash.
    MessageService::RecordingResponder boxes;
    // While the guard lives, message boxes are recorded in boxes instead of being shown.
    MessageService::ScopedResponder guard(&boxes);
    std::unique_ptr<QWidget> w(WindowTable::create("frmNetList"));
    ASSERT_NE(w, nullptr);
    w->show();
    auto* list = static_cast<frmNetList*>(w.get());
    // The start-up check runs after show, so the test waits for it, up to the limit of 20000.
    ASSERT_TRUE(Wait::until([&] { return list->StartupCheckDone(); }, 20000));
    // With no bus, the port check is expected to raise exactly one box.
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].caption, "Com Port Validation");
    std::unique_ptr<QWidget> source(WindowTable::create("frmSensorSource"));
    ASSERT_NE(source, nullptr);
    source->show();
}

} // namespace
