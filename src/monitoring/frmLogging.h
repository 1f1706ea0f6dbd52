#pragma once
// "Brennomat Logger": records the connected sensor's live readings at a chosen interval into a
// log file while a strip chart and an LED clock show them, plays logs back at a chosen speed,
// opens logs from disk and saves the current log as a log file or as CSV text. A state machine
// runs the states Stop, Play and Record; a 10 ms timer drives recording, playback, the status
// and the two-tick close. The file work is the LogStore's. Members by group:
//   frmLogging.cpp         design, opening, closing, window events, LED text
//   frmLoggingStates.cpp   toolbar, state handlers, toolbar commands
//   frmLoggingTimer.cpp    timer tick, records, playback, page, chart, status, rate and page list
//   frmLoggingFiles.cpp    the file operations through the store, Open and Save
//
// Opened modally (made on the heap; it deletes itself after its close). It has no close box: a
// close request or Esc acts as Exit.
#include "monitoring/LogStore.h"
#include "monitoring/clsStateMachine.h"

#include <QDialog>
#include <QPointer>

class CaptionLabel;
class ChoiceList;
class HiResTimer;
class MaskedEdit;
class NumLed;
class PictureButton;
class QFrame;
class QLabel;
class StripChart;
class clsSensor;
class clsToolBarItem;

class frmLogging : public QDialog {
    Q_OBJECT
public:
    explicit frmLogging(QWidget* parent = nullptr);
    ~frmLogging() override;

    int exec() override;

public Q_SLOTS:
    // Called by the Sensor set-up after each completed cyclic read while the logger is shown:
    // keeps the live values for the next record when the logged set-up is the Sensor's.
    void NewData();

public:
    // Writes one record from the kept values and plots it.
    void AddRecordingRecord();

    // ---- The file operations (through the store) ---------------------------------------------
    bool OpenLogHandle(const QString& path, LogStore::Creation creation, LogHandle& handle);
    void CloseLogHandle(LogHandle& handle);
    bool IsLogOpen() const;
    bool SeekLogRecord(int64_t n, LogHandle& handle);
    bool ReadLogHeader(LogHandle& handle, LogFileHeader& header);
    bool WriteLogHeader(LogHandle& handle, const LogFileHeader& header);
    bool ReadLogRecord(LogHandle& handle, LogFileRecord& record);
    bool WriteLogRecord(LogHandle& handle, const LogFileRecord& record);
    void InitLogHeader();
    // Makes `path` the current log and takes the page width, grid and rate of its header.
    bool OpenLogFile(const QString& path);
    bool CopyLogFile(const QString& path);
    bool ExportLogCsv(const QString& path);

    // ---- Commands and events -------------------------------------------------------------------
    void tbrRecord_OnChange(bool State, bool PrevState);
    void tbrStop_OnChange(bool State, bool PrevState);
    void tbrPlay_OnChange(bool State, bool PrevState);
    void tbrFastForward_Fire();
    void tbrBOF_Fire();
    void tbrOpen_Fire();
    void tbrSave_Fire();
    void tbrExit_Fire();
    // The timer's tick with the milliseconds since the previous one.
    void timLogging_Tick(int Milliseconds);
    void numLoggingRate_KeyPress(int& KeyAscii);
    void numLoggingRate_LostFocus();
    void cboPageWidth_SelectionChange();

    // ---- What the window shows and holds (for its owner and tests) ---------------------------
    LogStore& store() { return store_; }
    const clsStateMachine& StateMachine() const { return machine_; }
    clsSensor* LoggedSetup() const { return loggedSetup_; }
    double LoggingRate() const { return loggingRate_; }
    double PageWidth() const { return pageWidth_; }
    int16_t GridDivisions() const { return gridDivisions_; }
    int16_t Speed() const { return speed_; }
    double ElapsedTime() const { return elapsedTime_; }
    bool Recording() const { return recording_; }
    bool Playing() const { return playing_; }
    bool StartOfLog() const { return startOfLog_; }
    LogLiveValues LiveValues() const { return live_; }
    // The LED clock's text for an elapsed time: hours "###", minutes "##", seconds "00.000".
    static QString LedText(double seconds);

    // Controls.
    QFrame* FraToolbar = nullptr;
    PictureButton* SftButtonOpen = nullptr;
    PictureButton* SftButtonSave = nullptr;
    PictureButton* SftButtonBOF = nullptr;
    PictureButton* SftButtonRecord = nullptr;
    PictureButton* SftButtonStop = nullptr;
    PictureButton* SftButtonPlay = nullptr;
    PictureButton* SftButtonFastForward = nullptr;
    PictureButton* SftButtonExit = nullptr;
    QLabel* lblSpeed = nullptr;
    NumLed* ledTime = nullptr;
    StripChart* Strip1 = nullptr;
    QFrame* fraBOF = nullptr;
    QFrame* fraEOF = nullptr;
    MaskedEdit* numLoggingRate = nullptr;
    ChoiceList* cboPageWidth = nullptr;
    HiResTimer* timLogging = nullptr;

    clsToolBarItem* tbrOpen = nullptr;
    clsToolBarItem* tbrSave = nullptr;
    clsToolBarItem* tbrBOF = nullptr;
    clsToolBarItem* tbrRecord = nullptr;
    clsToolBarItem* tbrStop = nullptr;
    clsToolBarItem* tbrPlay = nullptr;
    clsToolBarItem* tbrFastForward = nullptr;
    clsToolBarItem* tbrExit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;
    void setVisible(bool visible) override;

private:
    // frmLogging.cpp
    void buildControls();
    void Form_Load();
    void Unload();

    // frmLoggingStates.cpp
    void BuildLoggerToolbar();
    void EnableRecordForSpace();
    // The logged sensor was connected when the window opened and is not any more.
    bool ConnectionEnded() const;
    void RefreshButtons();
    void Change(int16_t& MyEvent);
    void StateStop(int16_t MyEvent);
    void StatePlay(int16_t MyEvent);
    void StateRecord(int16_t MyEvent);
    // The first page (or an empty chart without a log), as Rewind and Open leave it.
    void ShowFirstPage();

    // frmLoggingTimer.cpp
    void RefreshLoggerStatus();
    void ShowPlaySpeed();
    void LoadLogPage();
    void PlayNextRecords();
    void ResetLoggerChart();
    void SetLoggerTraceColors(double distance, double unfilteredDistance);
    void plot(const LogFileRecord& record);
    // The rate entry's number (blank or no number: 0) held to the fastest rate.
    void TakeRateEntry();

    LogStore store_;
    clsStateMachine machine_;
    clsSensor* loggedSetup_ = nullptr;
    double loggingRate_ = 0.05;
    double pageWidth_ = 10;
    int16_t gridDivisions_ = 9;
    int16_t speed_ = 1;
    double elapsedTime_ = 0;
    double stepAccumulator_ = 0;
    int16_t statusTicks_ = 0;
    bool recording_ = false;
    bool playing_ = false;
    bool exitRequested_ = false;
    bool unloadPending_ = false;
    bool startOfLog_ = false;
    LogLiveValues live_;

    bool loadFailed_ = false;
    // Exit was asked for: toolbar commands do nothing from then on.
    bool exiting_ = false;
    // A tick is running (it may show a box): further ticks do nothing meanwhile.
    bool inTick_ = false;
    bool unloaded_ = false;
    bool sensorWasConnected_ = false;
    bool connectionEndSeen_ = false;
};
