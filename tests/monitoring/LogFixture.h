/*
 * Gives each logger test a private log folder under a temporary root, a responder that records
 * message boxes instead of showing them, and preferences and units objects published through the
 * global pointers. SetUp must run before any helper that uses dir(), and TearDown clears the
 * globals so later code does not reach this fixture's members. Log bytes are built as the encoded
 * header followed by each encoded record in order. recordedLog starts from the golden header and
 * replaces only the timing, page, grid and count fields.
 */
#pragma once
// The data logger's tests: temporary folders, recorded message boxes, preferences and units in
// the global pointers, and small log files made to order.
#include "monitoring/LogFile.h"
#include "monitoring/LogStore.h"
#include "platform/MessageService.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "support/TestFolders.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

class LogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(prefs.Load()); // no file yet: the defaults
        gPreferences = &prefs;
        gUnits = &units;
        // Set after gPreferences points at prefs, so any code reading the global sees inches.
        prefs.IntParameter(Pref::DistanceUnits, DistanceUnitChoice::Inches);
        QDir().mkpath(dir());
    }
    void TearDown() override {
        gPreferences = nullptr;
        gUnits = nullptr;
    }

    QString dir() const { return folders.root() + "/logs"; }
    QString path(const QString& name) const { return dir() + "/" + name; }

    static QString fixturePath(const QString& name) {
        return QStringLiteral(BRENNOMAT_SOURCE_DATA_DIR "/../tests/fixtures/") + name;
    }
    static QByteArray fixture() { return TestSupport::readFile(fixturePath("three-records.log")); }

    // The golden file's header and records.
    static LogFileHeader goldenHeader() {
        // The temporary QByteArray lives until the end of the full expression, so the pointer
        // stays valid while decodeHeader reads it.
        return LogFile::decodeHeader(reinterpret_cast<const unsigned char*>(fixture().constData()));
    }
    static std::vector<LogFileRecord> goldenRecords() {
        // The times are n times 0.05, and the third record has zero readings.
        return {{1, 0.05, 12.34, 12.36, 752, 17},
                {2, 2 * 0.05, 12.35, 12.37, 752, 18},
                {3, 3 * 0.05, 0, 0, 751, 19}};
    }

    // A log of `header` and `records`, and one of `count` records at `interval` as a recording
    // writes them.
    static QByteArray logBytes(const LogFileHeader& header,
                               const std::vector<LogFileRecord>& records) {
        QByteArray bytes;
        const auto h = LogFile::encodeHeader(header);
        bytes.append(reinterpret_cast<const char*>(h.data()), int(h.size()));
        for (const LogFileRecord& r : records) {
            const auto b = LogFile::encodeRecord(r);
            bytes.append(reinterpret_cast<const char*>(b.data()), int(b.size()));
        }
        return bytes;
    }
    static QByteArray recordedLog(int count, double interval, double pageWidth = 10,
                                  int16_t grid = 9) {
        LogFileHeader h = goldenHeader();
        h.LoggingInterval = interval;
        h.PageWidth = pageWidth;
        h.GridDivisions = grid;
        h.RecordCount = count;
        std::vector<LogFileRecord> records;
        // Record n has time n times interval and readings that wrap every 50; for example, n = 51
        // gives 11.0 and 12.0.
        for (int n = 1; n <= count; ++n)
            records.push_back(
                {n, n * interval, 10.0 + n % 50, 11.0 + n % 50, 700, int16_t(n % 256)});
        // This matches the last record's time; a count of 0 gives 0 and no records.
        h.LastRecordTime = count * interval;
        return logBytes(h, records);
    }
    QString writeLog(const QString& name, const QByteArray& bytes) {
        const QString p = path(name);
        // EXPECT rather than ASSERT, so a failed write is reported but the path is still returned.
        EXPECT_TRUE(TestSupport::writeFile(p, bytes));
        return p;
    }

    ScopedTestFolders folders;
    MessageService::RecordingResponder boxes;
    // Declared after boxes, so boxes exists when guard is built and is destroyed after it.
    MessageService::ScopedResponder guard{&boxes};
    clsTollvaneINI prefs;
    clsUnits units;
};
