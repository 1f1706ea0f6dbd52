// The logger's timer tick: records, playback steps, the status and the two-tick close; the
// first page, the chart and its colours; the rate entry and the page-width list.
#include "monitoring/frmLogging.h"

#include "platform/HiResTimer.h"
#include "platform/Numbers.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/ChoiceList.h"
#include "ui/Colors.h"
#include "ui/MaskedEdit.h"
#include "ui/NumLed.h"
#include "ui/StripChart.h"
#include "ui/clsToolBarItem.h"

#include <QFrame>
#include <QLabel>
#include <cmath>

namespace {

// Trace numbers on Strip1: trace 1 carries the filtered distance and trace 0 the unfiltered
// distance.
constexpr int kTraceDistance = 1;
constexpr int kTraceUnfiltered = 0;

// Reads a colour preference as a long and converts it with Colors::fromColorRef; without
// gPreferences, 0 is converted.
QColor preferenceColor(short number) {
    return Colors::fromColorRef(gPreferences ? gPreferences->LongParameter(number) : 0);
}

// The page-width list: seconds and grid of items 0 to 4 (5 and 6 change nothing).
struct PageItem {
    double width;
    int16_t grid;
};
// Indexed by the list index of cboPageWidth. For example, item 2 gives a 60-second page with 5
// grid divisions.
const PageItem kPages[] = {{1, 9}, {10, 9}, {60, 5}, {600, 30}, {3600, 30}};

} // namespace

// ---- Live data and records --------------------------------------------------------------------

void frmLogging::NewData() {
    // Live values are taken only while the logged sensor is still the global one. They are copied
    // into live_, which the next recording step stores.
    if (!loggedSetup_ || loggedSetup_ != gSensorSetup)
        return;
    live_.Distance = gSensorSetup->Parameter(77);
    live_.UnfilteredDistance = gSensorSetup->Parameter(85);
    // Temperature is kept in the form LogFile::temperatureTenths returns, and a cycle count that
    // does not fit int16 becomes 0.
    live_.Temperature = LogFile::temperatureTenths(gSensorSetup->Parameter(84));
    live_.CycleCount = Numbers::toInt16(gSensorSetup->Parameter(80)).value_or(0);
}

// Both traces get a point at the record's time, and the elapsed time follows the last plotted
// record.
void frmLogging::plot(const LogFileRecord& record) {
    Strip1->AddPoint(record.Distance, record.Time, kTraceDistance);
    Strip1->AddPoint(record.UnfilteredDistance, record.Time, kTraceUnfiltered);
    elapsedTime_ = record.Time;
}

// The store builds and appends the record from live_ and returns it, so the chart shows exactly
// what was stored. The colours then follow whether each distance is zero.
void frmLogging::AddRecordingRecord() {
    const LogFileRecord record = store_.AddRecord(live_);
    plot(record);
    SetLoggerTraceColors(record.Distance, record.UnfilteredDistance);
}

// ---- The tick ---------------------------------------------------------------------------------

void frmLogging::timLogging_Tick(int Milliseconds) {
    // A tick that comes while an earlier tick's box is open does nothing.
    if (inTick_ || unloaded_)
        return;
    // inTick_ guards the work up to the point where it is cleared; the close steps after that run
    // outside the guard.
    inTick_ = true;
    // The connection has ended (another sensor answers where the logged one was): a recording
    // ends as Stop ends it, before a reading that no longer comes could be stored again.
    if (!connectionEndSeen_ && ConnectionEnded()) {
        // connectionEndSeen_ makes this handling happen only once for the form.
        connectionEndSeen_ = true;
        if (machine_.PState() == LoggerState::Record)
            tbrStop->setState(true);
        EnableRecordForSpace();
    }
    // statusTicks_ counts ticks while running, and the status refreshes when it reaches 10. While
    // idle it is held at 1, so it never reaches 10 then.
    ++statusTicks_;
    if (recording_ || playing_) {
        // Tick lengths build up in seconds against loggingRate_. For example, with 250 ms ticks
        // and a 0.5 s rate, the sum is 0.25 and then 0.5, so every second tick steps and the
        // leftover 0 carries on.
        stepAccumulator_ += Milliseconds / 1000.0;
        // At most one step a tick, whatever the accumulator holds.
        if (stepAccumulator_ >= loggingRate_) {
            stepAccumulator_ -= loggingRate_;
            if (recording_)
                AddRecordingRecord();
            else
                PlayNextRecords();
        }
    } else {
        // Idle ticks empty the accumulator, so the first step after Record or Play comes a full
        // rate later.
        stepAccumulator_ = 0;
        statusTicks_ = 1;
    }
    inTick_ = false;

    // The close takes two ticks. The tick that sees the request only sets unloadPending_; the next
    // tick stops the timer, unloads, closes the dialog as Accepted and schedules its deletion.
    if (exitRequested_) {
        exitRequested_ = false;
        unloadPending_ = true;
    } else if (unloadPending_) {
        timLogging->setEnabled(false);
        Unload();
        done(QDialog::Accepted);
        deleteLater();
    } else if (statusTicks_ == 10) {
        statusTicks_ = 0;
        RefreshLoggerStatus();
    }
}

// ---- Playback and the first page --------------------------------------------------------------

void frmLogging::PlayNextRecords() {
    // Any playback step clears the start-of-log mark.
    startOfLog_ = false;
    // The store decides how many records speed_ yields. Each one is plotted, and the colours
    // follow the last record.
    const std::vector<LogFileRecord> records = store_.PlayNextRecords(speed_);
    for (const LogFileRecord& r : records)
        plot(r);
    if (!records.empty())
        SetLoggerTraceColors(records.back().Distance, records.back().UnfilteredDistance);
    // Playback ends at the last record.
    if (store_.AtEndOfLog())
        tbrStop->setState(true);
}

// Draws from scratch: the chart is reset, then the store's first page for pageWidth_ is plotted.
// An empty page colours both traces as no-echo.
void frmLogging::LoadLogPage() {
    if (!store_.IsLogOpen())
        return;
    ResetLoggerChart();
    const std::vector<LogFileRecord> records = store_.LoadFirstPage(pageWidth_);
    for (const LogFileRecord& r : records)
        plot(r);
    if (records.empty())
        SetLoggerTraceColors(0, 0);
    else
        SetLoggerTraceColors(records.back().Distance, records.back().UnfilteredDistance);
}

// ---- The chart --------------------------------------------------------------------------------

void frmLogging::ResetLoggerChart() {
    // The span is set with sweep mode 1, then mode 0 is restored. Both ranges come from the
    // current header, so the header must already be set when this is called.
    Strip1->Clear();
    Strip1->setSweepMode(1);
    Strip1->setSpan(pageWidth_);
    Strip1->setSweepMode(0);
    const LogFileHeader& h = store_.Header();
    Strip1->setRange(h.MinRange, h.MaxRange);
    Strip1->setRange2(h.MinRange, h.MaxRange);
    Strip1->setGridLines(gridDivisions_);
    Strip1->setCurrentTrace(kTraceDistance);
    Strip1->setTraceColor(preferenceColor(Pref::StripChartColorFilteredDraw));
    Strip1->setCurrentTrace(kTraceUnfiltered);
    Strip1->setTraceColor(preferenceColor(Pref::StripChartColorUnfilteredDraw));
    Strip1->Redraw();
}

// A distance of exactly 0 gives that trace its no-echo colour, and any other value gives it its
// draw colour.
void frmLogging::SetLoggerTraceColors(double distance, double unfilteredDistance) {
    Strip1->setCurrentTrace(kTraceDistance);
    Strip1->setTraceColor(preferenceColor(distance != 0 ? Pref::StripChartColorFilteredDraw
                                                        : Pref::StripChartColorFilteredNoEcho));
    Strip1->setCurrentTrace(kTraceUnfiltered);
    Strip1->setTraceColor(preferenceColor(unfilteredDistance != 0
                                              ? Pref::StripChartColorUnfilteredDraw
                                              : Pref::StripChartColorUnfilteredNoEcho));
}

// ---- Status -----------------------------------------------------------------------------------

void frmLogging::ShowPlaySpeed() {
    // A speed of 3, for example, shows "x 3".
    lblSpeed->setText(QStringLiteral("x ") + QString::number(speed_));
    lblSpeed->show();
}

// The BOF and EOF marks show only with a log open and never while recording. The LED is red while
// recording and green otherwise.
void frmLogging::RefreshLoggerStatus() {
    if (playing_)
        ShowPlaySpeed();
    else
        lblSpeed->hide();
    const bool marks = machine_.PState() != LoggerState::Record && store_.IsLogOpen();
    fraEOF->setVisible(marks && store_.AtEndOfLog());
    fraBOF->setVisible(marks && startOfLog_);
    ledTime->setColor(recording_ ? QColor(255, 0, 0) : QColor(0, 255, 0));
    ledTime->setText(LedText(elapsedTime_));
}

// ---- Rate entry and page-width list -----------------------------------------------------------

void frmLogging::TakeRateEntry() {
    // Blank, or no number at all, reads as 0.
    const double typed = Numbers::parseDouble(numLoggingRate->Text()).value_or(0);
    // Any value below kFastestRate, including the 0 from blank or negative input, is replaced by
    // kFastestRate, and the entry text is set to 0.025.
    if (typed < LogStore::kFastestRate) {
        loggingRate_ = LogStore::kFastestRate;
        numLoggingRate->setText(QStringLiteral("0.025"));
    } else {
        loggingRate_ = typed;
    }
}

// Esc (27) restores the rate in use and drops the edit. Enter (13) or Tab (9) takes the entry and
// moves focus to the page-width list. Setting KeyAscii to 0 consumes the key.
void frmLogging::numLoggingRate_KeyPress(int& KeyAscii) {
    if (KeyAscii == 27) {
        numLoggingRate->setText(Numbers::shortestText(loggingRate_));
        KeyAscii = 0;
    } else if (KeyAscii == 13 || KeyAscii == 9) {
        TakeRateEntry();
        KeyAscii = 0;
        cboPageWidth->setFocus();
    }
}

// Leaving the field also takes the entry, except after the form has unloaded.
void frmLogging::numLoggingRate_LostFocus() {
    if (!unloaded_)
        TakeRateEntry();
}

// For index 5 or 6, or no selection, the width and grid stay as they were, but the chart is still
// reset.
void frmLogging::cboPageWidth_SelectionChange() {
    const int index = cboPageWidth->ListIndex();
    if (index >= 0 && index < int(std::size(kPages))) {
        pageWidth_ = kPages[index].width;
        gridDivisions_ = kPages[index].grid;
    }
    ResetLoggerChart();
}
