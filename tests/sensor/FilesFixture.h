#pragma once
// Set-up file and report tests: a temporary folder, the units, a preferences store, the
// Workspace set-up and a limits database in the global pointers, every message box recorded.
#include "platform/MessageService.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"
#include "startup/core/GlobalObjects.h"
#include "startup/core/clsTollvaneINI.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class FilesFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    MessageService::RecordingResponder boxes;
    std::unique_ptr<MessageService::ScopedResponder> scoped;
    std::unique_ptr<clsUnits> units;
    std::unique_ptr<clsTollvaneINI> prefs;
    std::unique_ptr<clsSensor> workspace;
    std::unique_ptr<clsParameterDB> limits;

    void SetUp() override {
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
        gParameterDB = nullptr;
        gWorkspaceSetup = nullptr;
        gPreferences = nullptr;
        gUnits = nullptr;
        limits.reset();
        modModelModule::resetUnknownModelReports();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    void setUnit(short unit) { prefs->IntParameter(Pref::DistanceUnits, unit); }

    // A limits database from the text given (five numbers a group).
    void useLimits(const QByteArray& content) {
        const QString file = path("defaults.dat");
        ASSERT_TRUE(TestSupport::writeFile(file, content));
        limits = std::make_unique<clsParameterDB>(file);
        gParameterDB = limits.get();
    }
    // The limits file the program installs.
    void useInstalledLimits() {
        limits = std::make_unique<clsParameterDB>();
        gParameterDB = limits.get();
        ASSERT_TRUE(limits->FileLoaded()) << limits->FilePath().toStdString();
    }

    static QString fixturePath(const QString& name) {
        return QFileInfo(QStringLiteral(__FILE__))
            .dir()
            .filePath(QStringLiteral("../fixtures/") + name);
    }
    static QByteArray fixture(const QString& name) {
        const QByteArray bytes = TestSupport::readFile(fixturePath(name));
        EXPECT_FALSE(bytes.isEmpty()) << "fixture " << name.toStdString();
        return bytes;
    }

    // The whole image after packing the record, for "nothing changed" and round-trip checks.
    static std::array<int16_t, clsSensor::RegisterCount> encoded(clsSensor& setup) {
        setup.EncodeRawData();
        return setup.RegisterImage;
    }
};
