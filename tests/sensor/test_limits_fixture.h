#pragma once
// The global objects the limits database works with, built and torn down around each test:
// units, a preferences store on a temporary file, the Workspace set-up, a recording message
// responder; the database itself from a limits file the test writes.
#include "platform/MessageService.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

struct LimitsFixture : ::testing::Test {
    QTemporaryDir dir;
    MessageService::RecordingResponder responder;
    std::unique_ptr<MessageService::ScopedResponder> scoped;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        scoped = std::make_unique<MessageService::ScopedResponder>(&responder);
        gUnits = new clsUnits;
        gPreferences = new clsTollvaneINI(dir.filePath(QStringLiteral("prefs.ini")));
        gWorkspaceSetup = new clsSensor;
    }
    void TearDown() override {
        delete gParameterDB;
        gParameterDB = nullptr;
        delete gWorkspaceSetup;
        gWorkspaceSetup = nullptr;
        delete gPreferences;
        gPreferences = nullptr;
        delete gUnits;
        gUnits = nullptr;
        scoped.reset();
    }

    QString writeLimits(const QByteArray& content, const QString& name = "defaults.dat") {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    clsParameterDB& loadLimits(const QByteArray& content) {
        delete gParameterDB;
        gParameterDB = new clsParameterDB(writeLimits(content));
        return *gParameterDB;
    }
    static void setUnits(short units) { gPreferences->IntParameter(Pref::DistanceUnits, units); }
    static void setModel(clsSensor& setup, short model) {
        ASSERT_EQ(setup.Parameter(99, model), ParameterStatus::Ok);
    }
};
