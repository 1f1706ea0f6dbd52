#pragma once
// The data logger's log file: a 60-byte header at offset 0, then one 32-byte record per logging
// interval, record n (from 1) at offset 28 + 32 n. Every number little-endian, doubles IEEE 754
// binary64, distances in the user's unit of the recording (the file does not say which).
// Encoded and decoded field by field, never as a copy of a struct.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <array>
#include <cstdint>
#include <optional>

struct LogFileHeader {
    double StartDate = 0;       // OLE date: days since 1899-12-30, time of day as the fraction
    double LoggingInterval = 0; // s
    double PageWidth = 0;       // s
    int16_t GridDivisions = 0;
    double MaxRange = 0;
    double MinRange = 0;
    double LastRecordTime = 0; // s
    int32_t RecordCount = 0;
    int16_t Marker = -1; // written as -1, never checked on reading

    bool operator==(const LogFileHeader&) const = default;
};

struct LogFileRecord {
    int32_t Number = 0; // from 1
    double Time = 0;    // number x the header's interval, s
    double Distance = 0;
    double UnfilteredDistance = 0;
    int16_t Temperature = 0; // degrees F x 10
    int16_t CycleCount = 0;

    bool operator==(const LogFileRecord&) const = default;
};

namespace LogFile {

constexpr int kHeaderSize = 60;
constexpr int kRecordSize = 32;

using HeaderBytes = std::array<unsigned char, kHeaderSize>;
using RecordBytes = std::array<unsigned char, kRecordSize>;

HeaderBytes encodeHeader(const LogFileHeader& header);
LogFileHeader decodeHeader(const unsigned char* bytes); // kHeaderSize bytes
RecordBytes encodeRecord(const LogFileRecord& record);
LogFileRecord decodeRecord(const unsigned char* bytes); // kRecordSize bytes

// Offset of record n (n >= 1); 0 addresses the header. Negative n has no offset.
std::optional<int64_t> recordOffset(int64_t n);
// How many whole records a file of `fileSize` bytes holds behind its header.
int64_t recordsPresent(int64_t fileSize);

// Local date and time <-> OLE date (a wall-clock value: the date and time of the QDateTime are
// taken as they read, and the one given back is a UTC date-time showing the same wall clock). A
// value that is not a date between the years 100 and 9999 gives nullopt; the time is rounded to
// the second.
double toOleDate(const QDateTime& local);
std::optional<QDateTime> fromOleDate(double oleDate);

// Degrees F to the stored tenths, rounded half to even and held in the 16-bit range.
int16_t temperatureTenths(double degreesF);

} // namespace LogFile
