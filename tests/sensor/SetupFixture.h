/*
 * Gives each set-up test a fresh temporary folder, recorded message boxes, its own units, a
 * preferences file in that folder and an empty sensor set-up, all reachable through the global
 * pointers. SetUp clears the unknown-model reports and starts in inches. TearDown nulls the
 * globals before the members are destroyed and clears the reports again, so no test sees another
 * test's state.
 */
#pragma once
// Tests of set-ups: a temporary folder, the units, a preferences store and the Workspace set-up
// in the global pointers, every message box recorded.
#include "platform/MessageService.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class SetupFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    MessageService::RecordingResponder boxes;
    std::unique_ptr<MessageService::ScopedResponder> scoped;
    std::unique_ptr<clsUnits> units;
    std::unique_ptr<clsTollvaneINI> prefs;
    std::unique_ptr<clsSensor> workspace;

    void SetUp() override {
        // Without a usable folder the preferences file and every path() would point nowhere, so
        // the test stops here.
        ASSERT_TRUE(dir.isValid());
        modModelModule::resetUnknownModelReports();
        scoped = std::make_unique<MessageService::ScopedResponder>(&boxes);
        units = std::make_unique<clsUnits>();
        prefs = std::make_unique<clsTollvaneINI>(path("prefs.ini"));
        workspace = std::make_unique<clsSensor>();
        gUnits = units.get();
        gPreferences = prefs.get();
        gWorkspaceSetup = workspace.get();
        setUnit(DistanceUnitChoice::Inches);
    }
    void TearDown() override {
        gWorkspaceSetup = nullptr;
        gPreferences = nullptr;
        gUnits = nullptr;
        modModelModule::resetUnknownModelReports();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    void setUnit(short unit) { prefs->IntParameter(Pref::DistanceUnits, unit); }
};
