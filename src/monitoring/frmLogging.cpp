// The logger's design, its opening and closing, and its window events.
#include "monitoring/frmLogging.h"

#include "monitoring/LoggerArt.h"
#include "platform/Geometry.h"
#include "platform/HiResTimer.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/CaptionLabel.h"
#include "ui/ChoiceList.h"
#include "ui/Colors.h"
#include "ui/Fonts.h"
#include "ui/MaskedEdit.h"
#include "ui/Module1Windows.h"
#include "ui/NumLed.h"
#include "ui/PictureButton.h"
#include "ui/StripChart.h"
#include "ui/Twips.h"
#include "ui/clsToolBarItem.h"
#include "ui/modSetControlStyles.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <cmath>

namespace {

// Twips to pixels, shortened for the many positions below.
int px(double twips) {
    return Geometry::twipsToPixels(twips);
}

// Toolbar colour; the button captions get the same palette.
const QColor kToolbarBack(220, 220, 220);

struct ButtonRow {
    // A pointer to member, so the loop in buildControls can store each button in its own field.
    PictureButton* frmLogging::*button;
    const char* buttonName;
    const char* labelName;
    const char* caption;
    int left; // twips
};

// Eight buttons, left edges in twips; Exit stands apart at the far right.
const ButtonRow kButtons[] = {
    {&frmLogging::SftButtonOpen, "SftButtonOpen", "lblButtonOpen", "Open", 240},
    {&frmLogging::SftButtonSave, "SftButtonSave", "lblButtonSave", "Save", 960},
    {&frmLogging::SftButtonBOF, "SftButtonBOF", "lblButtonBOF", "Rewind", 1920},
    {&frmLogging::SftButtonRecord, "SftButtonRecord", "lblButtonRecord", "Record", 2640},
    {&frmLogging::SftButtonStop, "SftButtonStop", "lblButtonStop", "Stop", 3360},
    {&frmLogging::SftButtonPlay, "SftButtonPlay", "lblButtonPlay", "Play", 4080},
    {&frmLogging::SftButtonFastForward, "SftButtonFastForward", "lblButtonFastForward", "Speed",
     4800},
    {&frmLogging::SftButtonExit, "SftButtonExit", "lblButtonExit", "Exit", 10860},
};

// Top and side length of the square buttons, in twips.
constexpr int kButtonTop = 90;
constexpr int kButtonSize = 510;

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

frmLogging::frmLogging(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogging"));
    setWindowTitle(QStringLiteral("Brennomat Logger"));
    // No control box: the window closes through its own Exit.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    buildControls();
    // Registered before Form_Load so Unload can remove it even after a failed load.
    WindowRegistry::add(this);
    Form_Load();
}

frmLogging::~frmLogging() {
    // A window deleted without its close still lets go of the log and keeps the rate.
    Unload();
    Module1::ReleaseControlSignals(this);
}

void frmLogging::buildControls() {
    // A fixed size in twips; the window cannot be resized.
    Twips::setFixedSize(this, 11640, 6000);
    const QFont captionFont = Fonts::dialogFont(8.25);

    FraToolbar = new QFrame(this);
    FraToolbar->setObjectName(QStringLiteral("FraToolbar"));
    Twips::place(FraToolbar, 0, 0, 11640, 1020);
    FraToolbar->setAutoFillBackground(true);
    QPalette bar = FraToolbar->palette();
    bar.setColor(QPalette::Window, kToolbarBack);
    FraToolbar->setPalette(bar);

    for (const ButtonRow& r : kButtons) {
        auto* button = new PictureButton(FraToolbar);
        button->setObjectName(QString::fromLatin1(r.buttonName));
        button->setGeometry(px(r.left), px(kButtonTop), px(kButtonSize), px(kButtonSize));
        // The picture is looked up by the button's object name, so that name and the art must
        // match.
        button->setPicture(LoggerArt::buttonPicture(button->objectName()));
        this->*r.button = button;
        auto* caption = new CaptionLabel(QString::fromLatin1(r.caption), FraToolbar);
        caption->setObjectName(QString::fromLatin1(r.labelName));
        caption->setFont(captionFont);
        caption->setAlignment(Qt::AlignCenter);
        caption->setAutoFillBackground(true);
        caption->setPalette(bar);
        // Captions are not kept in members; they live as children of the toolbar frame.
        caption->adjustSize();
    }

    lblSpeed = label(QStringLiteral("lblSpeed"), QStringLiteral(" x 1"), FraToolbar);
    lblSpeed->setFont(Fonts::dialogFont(9.75, true));
    Twips::place(lblSpeed, 5400, 240, 720, 300);

    ledTime = new NumLed(FraToolbar);
    ledTime->setObjectName(QStringLiteral("ledTime"));
    ledTime->setCells(12);
    Twips::place(ledTime, 6480, 90, 2880, 510);
    // The fields of the LED's right-aligned text: hours, minutes, seconds.
    const QRect led = ledTime->geometry();
    // Cell width in pixels, leaving 4 pixels at each side: a 192 pixel LED gives cells of 184 / 12
    // ≈ 15.33, and "Minutes" (cells 4 and 5) is centred at x + 4 + 15.33 × 5 ≈ x + 80.7.
    const double cell = (led.width() - 8) / 12.0;
    const struct {
        const char* name;
        const char* text;
        int firstCell, cells;
    } fields[] = {{"lblHours", "Hours", 0, 3},
                  {"lblMinutes", "Minutes", 4, 2},
                  {"lblSeconds", "Seconds", 7, 5}};
    for (const auto& f : fields) {
        QLabel* l = label(QString::fromLatin1(f.name), QString::fromLatin1(f.text), FraToolbar);
        l->setFont(captionFont);
        l->setAlignment(Qt::AlignCenter);
        l->adjustSize();
        const double centre = led.x() + 4 + cell * (f.firstCell + f.cells / 2.0);
        // Each caption is centred under its cells, 2 pixels below the LED.
        l->move(int(centre - l->width() / 2.0), led.bottom() + 2);
    }

    Strip1 = new StripChart(this);
    Strip1->setObjectName(QStringLiteral("Strip1"));
    Twips::place(Strip1, 120, 1080, 11400, 3960);

    // Below the chart: start mark, rate entry, page list, end mark.
    const auto markFrame = [&](const char* name, const char* markName, const char* labelName,
                               const char* text, bool right) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QString::fromLatin1(name));
        auto* mark = new QLabel(frame);
        mark->setObjectName(QString::fromLatin1(markName));
        mark->setPixmap(LoggerArt::cornerMark(right));
        mark->adjustSize();
        QLabel* caption = label(QString::fromLatin1(labelName), QString::fromLatin1(text), frame);
        caption->setFont(captionFont);
        caption->adjustSize();
        const int width = caption->width() + mark->width() + 6;
        frame->resize(width, std::max(caption->height(), mark->height()) + 4);
        if (right) {
            caption->move(0, (frame->height() - caption->height()) / 2);
            mark->move(width - mark->width(), 0);
        } else {
            mark->move(0, 0);
            caption->move(mark->width() + 6, (frame->height() - caption->height()) / 2);
        }
        return frame;
    };
    fraBOF = markFrame("fraBOF", "imgBOF", "lblBOF", "Start of Log", false);
    fraBOF->move(px(120), px(5370));
    fraEOF = markFrame("fraEOF", "imgEOF", "lblEOF", "End of Log", true);
    // Right-aligned so its right edge sits at 11520 twips whatever the caption's width.
    fraEOF->move(px(11520) - fraEOF->width(), px(5370));
    fraBOF->hide();
    fraEOF->hide();

    numLoggingRate = new MaskedEdit(this);
    numLoggingRate->setObjectName(QStringLiteral("numLoggingRate"));
    numLoggingRate->setCaptionText(QStringLiteral("Logging Rate:"));
    Twips::place(numLoggingRate, 3240, 5340, 2160, 330);
    QLabel* sec = label(QStringLiteral("lblSec"), QStringLiteral("Sec."), this);
    sec->setFont(captionFont);
    sec->adjustSize();
    // "Sec." sits 5 pixels right of the entry, centred on its height.
    sec->move(numLoggingRate->geometry().right() + 5,
              numLoggingRate->y() + (numLoggingRate->height() - sec->height()) / 2);

    cboPageWidth = new ChoiceList(this);
    cboPageWidth->setObjectName(QStringLiteral("cboPageWidth"));
    cboPageWidth->setCaptionText(QStringLiteral("Page Width:"));
    cboPageWidth->setCaptionPlacement(ChoiceList::CaptionPlacement::Left);
    Twips::place(cboPageWidth, 6240, 5340, 2520, 330);

    connect(numLoggingRate, &MaskedEdit::KeyPress, this, &frmLogging::numLoggingRate_KeyPress);
    connect(numLoggingRate, &MaskedEdit::LostFocus, this, &frmLogging::numLoggingRate_LostFocus);
    connect(cboPageWidth, &ChoiceList::SelectionChange, this,
            &frmLogging::cboPageWidth_SelectionChange);
}

void frmLogging::Form_Load() {
    // 1. Styles, centring, tips.
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    Module1::CenterForm(this);
    modSetControlStyles::AddFormToolTips(this);

    // 2. No log, no name, no close asked for (the store starts so).
    // 3. The page-width list, 10 seconds selected.
    for (const char* item :
         {" 1 Second", "10 Seconds", " 1 Minute", "10 Minute", " 1 Hour", "10 Hours", " 1 Day"})
        cboPageWidth->AddItem(QString::fromLatin1(item));
    // Index 1 is "10 Seconds", matching pageWidth_ 10 and the 9 grid divisions set next.
    cboPageWidth->setListIndex(1);
    pageWidth_ = 10;
    gridDivisions_ = 9;

    // 4. The state machine in Stop.
    machine_.PState(LoggerState::Stop);
    // The handler must be in place before BuildLoggerToolbar, because switching Stop on there
    // already runs an event through the machine.
    machine_.setChange([this](int16_t& MyEvent) { Change(MyEvent); });
    recording_ = false;
    playing_ = false;

    // 5. The toolbar (switching Stop on runs the Stop event).
    BuildLoggerToolbar();

    // 6. The logged set-up.
    switch (gCurrentView) {
    // A view outside 0 to 2 shows a box and stops loading here: no rate is read, no timer is made,
    // exec deletes the window, setVisible keeps it hidden and Unload does not store the rate.
    case 0:
        loggedSetup_ = gWorkspaceSetup;
        break;
    case 1:
        loggedSetup_ = gSensorSetup;
        break;
    case 2:
        loggedSetup_ = gFileSetup;
        break;
    default:
        MessageService::plainMessageBox(QStringLiteral("Bad space type on entry"));
        loadFailed_ = true;
        return;
    }

    // True only when the Sensor set-up itself is logged and connected now; ConnectionEnded later
    // compares against this.
    sensorWasConnected_ =
        loggedSetup_ && loggedSetup_ == gSensorSetup && gSensorSetup->SensorConnected();

    // 7. The logged set-up's range on the chart.
    if (loggedSetup_)
        store_.setHeaderRanges(loggedSetup_->Parameter(32), loggedSetup_->Parameter(31));
    ResetLoggerChart();

    // 8. The logging rate.
    loggingRate_ = LogStore::usableRate(
        gPreferences ? gPreferences->DoubParameter(Pref::LoggingLoggingRate) : 0.05);
    // Mask and text agree on three decimals, e.g. 0.05 shows as "0.050".
    numLoggingRate->setMask(QStringLiteral("$4.3"));
    numLoggingRate->setText(Numbers::fixedText(loggingRate_, 3));

    // 9.
    machine_.StateMachine(LoggerEvent::Init);

    // 10.
    statusTicks_ = 0;
    stepAccumulator_ = 0;
    // LedText(0) is "  00.000": no hours, no minutes, then the seconds field.
    ledTime->setText(LedText(0));
    ledTime->setColor(QColor(0, 255, 0));

    // 11. The 10 ms timer.
    timLogging = new HiResTimer(this);
    timLogging->setObjectName(QStringLiteral("timLogging"));
    timLogging->setInterval(10);
    connect(timLogging, &HiResTimer::Tick, this, &frmLogging::timLogging_Tick);
    timLogging->setEnabled(true);
    elapsedTime_ = 0;
}

int frmLogging::exec() {
    // A failed load never shows: the window schedules its own deletion and reports Rejected.
    if (loadFailed_) {
        deleteLater();
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void frmLogging::setVisible(bool visible) {
    // A window whose opening failed is never shown.
    QDialog::setVisible(visible && !loadFailed_);
}

void frmLogging::Unload() {
    // Guarded so the destructor and a close can both call it and the work happens once.
    if (unloaded_)
        return;
    unloaded_ = true;
    // The toolbar items go with the window; their handlers must not run any more.
    for (clsToolBarItem* item :
         {tbrOpen, tbrSave, tbrBOF, tbrRecord, tbrStop, tbrPlay, tbrFastForward, tbrExit})
        if (item)
            item->disconnect(this);
    if (timLogging)
        timLogging->setEnabled(false);
    // Without a handler the machine runs no section of any state after this point.
    machine_.setChange(nullptr);
    if (recording_) {
        // Deleted while recording: the header still gets its final count.
        recording_ = false;
        store_.EndRecording();
    }
    store_.CloseLog();
    // The rate is stored only after a successful load.
    if (gPreferences && !loadFailed_)
        gPreferences->DoubParameter(Pref::LoggingLoggingRate, loggingRate_);
    modSetControlStyles::RemoveFormToolTips(this);
    WindowRegistry::remove(this);
}

void frmLogging::closeEvent(QCloseEvent* event) {
    // No close box: a close request is the Exit command; the tick closes the window.
    if (!unloaded_) {
        // Before Unload the close is refused and handled as the Exit command; only after Unload
        // does the base close go ahead.
        event->ignore();
        tbrExit_Fire();
        return;
    }
    QDialog::closeEvent(event);
}

void frmLogging::reject() {
    // Esc is handled as Exit; once the window is unloaded it does nothing.
    if (!unloaded_)
        tbrExit_Fire();
}

void frmLogging::mousePressEvent(QMouseEvent* event) {
    // A right click adds the form's tool tips again, then the press goes on to the dialog.
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}

QString frmLogging::LedText(double seconds) {
    // Negative, NaN and infinite times show as 0.
    const double t = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    const double whole = std::floor(t);
    const double hours = std::floor(whole / 3600);
    const double minutes = std::floor(std::fmod(whole, 3600) / 60);
    // For 3725.5 seconds: hours 1, minutes 2, seconds 5.5, giving "1 2 05.500".
    const double secs = std::fmod(whole, 60) + (t - whole);
    // "###" and "##" show nothing for 0.
    const QString h = hours > 0 ? QString::number(hours, 'f', 0) : QString();
    const QString m = minutes > 0 ? QString::number(minutes, 'f', 0) : QString();
    QString s = Numbers::fixedText(secs, 3);
    // Pads to six characters, so one-digit seconds get a leading zero; "12.345" is already six and
    // stays as it is.
    if (s.size() < 6)
        s.prepend(QString(6 - s.size(), QLatin1Char('0')));
    return h + QLatin1Char(' ') + m + QLatin1Char(' ') + s;
}
