#pragma once
// Tests of the gain editor: the program's global objects, a Workspace of a chosen model with its
// default set-up, the standard profiles, every message box recorded and no pause after Cancel.
#include "dialogs/frmGainSettings.h"
#include "platform/MessageService.h"
#include "sensor/clsSensor.h"
#include "sensor/modGainTable.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "startup/modPublicClasses.h"
#include "support/TestFolders.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class GainEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gPreferences->Load());
        gFormBackColor = gPreferences->LongParameter(Pref::SystemHeaderBackground);
        modGainTable::LoadGainTable();
        frmGainSettings::SetCancelPauseMs(0);
        setModel(24);
    }
    void TearDown() override {
        editor.reset();
        gGainTable.clear();
        frmGainSettings::SetCancelPauseMs(500);
    }

    // The Workspace holds the model's default set-up in the given distance unit.
    void setModel(short model, short unit = 0) {
        gPreferences->IntParameter(Pref::DistanceUnits, unit);
        ASSERT_EQ(gWorkspaceSetup->Parameter(99, model), ParameterStatus::Ok);
        ASSERT_TRUE(gWorkspaceSetup->DefaultData());
    }
    void setRange(double minRange, double maxRange) {
        ASSERT_EQ(gWorkspaceSetup->Parameter(31, minRange), ParameterStatus::Ok);
        ASSERT_EQ(gWorkspaceSetup->Parameter(32, maxRange), ParameterStatus::Ok);
    }

    // Loads the editor, initialises it with the values and shows it (not modally).
    frmGainSettings& open(const GainProfileValues& v, bool refTarget = false, bool boost = false) {
        editor = std::make_unique<frmGainSettings>();
        editor->Init(v.StartingGain, v.EndingGain, v.BaseStep, v.Increment, v.Ringdown,
                     v.LimitMaxGain, refTarget, boost);
        editor->show();
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        return *editor;
    }

    // The values of a standard profile of the Workspace's model.
    static GainProfileValues preset(int p, short limitMaxGain = 0) {
        const int model = int(gWorkspaceSetup->Parameter(99));
        const GainTableEntry& e = gGainTable[size_t(model)][size_t(p)];
        return {e.StartingGain,
                e.EndingGainLimit,
                e.BaseStep,
                e.StepIncrement,
                int32_t(uint16_t(e.RingDownDelay)),
                limitMaxGain};
    }

    ScopedTestFolders folders;
    GlobalObjects globals;
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped{&boxes};
    std::unique_ptr<frmGainSettings> editor;
};
