#pragma once
// Set-up file tests: the set-up globals of SetupFixture and a limits database.
#include "SetupFixture.h"
#include "sensor/clsParameterDB.h"

#include <QDir>
#include <QFileInfo>

class FilesFixture : public SetupFixture {
protected:
    std::unique_ptr<clsParameterDB> limits;

    void TearDown() override {
        gParameterDB = nullptr;
        limits.reset();
        SetupFixture::TearDown();
    }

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
        // From the source tree, not from __FILE__: a compiler cache may make that relative to
        // the build folder, and ctest runs the tests from another folder.
        return QStringLiteral(BRENNOMAT_SOURCE_DATA_DIR "/../tests/fixtures/") + name;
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
