#pragma once
// The data logger's current log and all its file work, free of widgets: the recording file with
// its header written at the start and rewritten at the end, records at their own offsets,
// opening a log from disk, copying it to a new log file, the CSV export, the Save command, and
// the arithmetic of the first page and of the playback. The logger window keeps the chart, the
// clock and the states and calls in here.
//
// The current log is held under an exclusive advisory lock (no other instance opens it, and a
// recording file is kept from the start-up clean-up of another instance). A Save target is
// opened without truncation and checked first: the current log itself (same device and inode,
// so a symbolic or hard link counts) or a file another instance holds fails as a failed open
// does; only a target that passes is emptied.
//
// Messages: "plain" ones through MessageService::plainMessageBox, the error and question boxes
// through Module1::ShowWarning.
#include "monitoring/LogFile.h"
#include "ui/FileDialogService.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// An open log file: its descriptor (-1 when closed) and the file pointer that the seek, read
// and write operations share.
struct LogHandle {
    int fd = -1;
    int64_t position = 0;
    bool valid() const { return fd >= 0; }
};

// The values a record is made of, as the logger keeps them from the live data.
struct LogLiveValues {
    double Distance = 0;
    double UnfilteredDistance = 0;
    int16_t Temperature = 0; // degrees F x 10
    int16_t CycleCount = 0;
};

// What a recording's header takes from the logger when it starts.
struct LogRecordingSetup {
    double LoggingRate = 0.05;
    double PageWidth = 10;
    int16_t GridDivisions = 9;
    double MaxRange = 0;
    double MinRange = 0;
};

class LogStore {
public:
    enum class Creation { CreateAlways, OpenExisting };

    // The file calls the store makes; tests replace it (a full disk, a failing device).
    class FileLayer {
    public:
        virtual ~FileLayer() = default;
        // Bytes transferred, -1 on an error; short only at the end of the file or on an error.
        virtual int64_t readAt(int fd, int64_t offset, void* data, int64_t size);
        virtual int64_t writeAt(int fd, int64_t offset, const void* data, int64_t size);
        // Puts the descriptor's own file pointer at `offset`; false when it cannot go there.
        virtual bool seek(int fd, int64_t offset);
        virtual bool sync(int fd);
    };

    // How the CSV export writes distances: the unit's name and decimals at the time of export.
    struct CsvUnits {
        QString Name = QStringLiteral("Inches");
        int Decimals = 2;
    };

    // The file name the Save command asks for; "" for Cancel.
    using ChoosePath = std::function<QString(const FileDialogService::Request&)>;

    LogStore();
    ~LogStore();
    LogStore(const LogStore&) = delete;
    LogStore& operator=(const LogStore&) = delete;

    // --- what tests and callers put in ---
    void setFileLayer(FileLayer* layer); // not owned; nullptr restores the real one
    void setNow(std::function<QDateTime()> now);
    void setLocale(const QLocale& locale) { locale_ = locale; }
    const QLocale& locale() const { return locale_; }
    // The unit of preference 17 through gUnits (inches without them).
    static CsvUnits CurrentCsvUnits();

    // --- the log's file operations ---
    bool OpenLogHandle(const QString& path, Creation creation, LogHandle& handle);
    void CloseLogHandle(LogHandle& handle);
    bool IsLogOpen() const { return log_.valid(); }
    // Closes the current log (flushed); its name and header image stay.
    void CloseLog();
    bool SeekLogRecord(int64_t n, LogHandle& handle);
    bool ReadLogHeader(LogHandle& handle, LogFileHeader& header);
    bool WriteLogHeader(LogHandle& handle, const LogFileHeader& header);
    bool ReadLogRecord(LogHandle& handle, LogFileRecord& record);
    bool WriteLogRecord(LogHandle& handle, const LogFileRecord& record);
    // Fills the header image for a new recording and sets the last record number to 0.
    void InitLogHeader(const LogRecordingSetup& setup);
    // Makes `path` the current log; on failure says so and leaves no log open.
    bool OpenLogFile(const QString& path);
    bool CopyLogFile(const QString& path);
    bool ExportLogCsv(const QString& path, const CsvUnits& units);
    // The Save command: log or CSV, the file name, the overwrite question, the write, and
    // preference 51.
    void Save(const ChoosePath& choose);

    // --- a recording ---
    // Closes the current log, creates a new recording file and writes its header; false (with
    // the message shown) when the file could not be created or its header written.
    bool StartRecording(const LogRecordingSetup& setup);
    // Writes the next record from the values and gives it back for plotting; a failed write is
    // told once a recording, and the record still counts.
    LogFileRecord AddRecord(const LogLiveValues& values);
    // Rewrites the header and puts the play position at the last record. Nothing when no
    // recording file was started.
    void EndRecording();
    bool RecordingStarted() const { return recordingStarted_; }

    // --- the chart's page and the playback ---
    // Records 1 to the smaller of the header's count and the records a page of `pageWidth`
    // seconds holds at the header's interval (computed in floating point); the play position
    // becomes that number. Records that cannot be read are left out.
    std::vector<LogFileRecord> LoadFirstPage(double pageWidth);
    // Up to `speed` records after the play position (the position advances over records that
    // cannot be read).
    std::vector<LogFileRecord> PlayNextRecords(int speed);
    bool AtEndOfLog() const { return playPosition_ >= header_.RecordCount; }

    // --- the current log's state ---
    QString LogFileName() const { return logFileName_; }
    const LogFileHeader& Header() const { return header_; }
    void setHeaderRanges(double maxRange, double minRange);
    int32_t LastRecord() const { return lastRecord_; }
    int32_t PlayPosition() const { return playPosition_; }
    void setPlayPosition(int32_t position) { playPosition_ = position; }

    // --- rules for values taken from a header or a preference ---
    static constexpr double kFastestRate = 0.025;
    // A rate that is not a finite number of at least 0.025 becomes 0.025.
    static double usableRate(double rate);
    static bool usablePageWidth(double pageWidth);
    static bool usableGrid(int grid);

    // Records read or written at once by the page load, the copy and the export.
    static constexpr int kBlockRecords = 4096;

private:
    FileLayer& io() const;
    // Reads up to `count` records from `first` on in one read; fewer at the end of the file.
    std::vector<LogFileRecord> readRecordBlock(int64_t first, int64_t count);
    // Opens a Save target: created when missing, never followed into the current log or a
    // file another instance holds, emptied only once it passed.
    bool openSaveTarget(const QString& path, LogHandle& handle);
    bool writeAll(LogHandle& handle, const void* data, int64_t size);
    QString newRecordingName() const;

    FileLayer* layer_ = nullptr;
    std::function<QDateTime()> now_;
    QLocale locale_;

    LogHandle log_;
    QString logFileName_;
    LogFileHeader header_;
    int32_t lastRecord_ = 0;
    int32_t playPosition_ = 0;
    bool recordingStarted_ = false;
    bool recordWriteFailed_ = false;
};
