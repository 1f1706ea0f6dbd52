/*
 * A window that follows a distance value as ProcessDistance is called. It shows the running peak,
 * valley, half their difference and their midpoint. It also records each value with the
 * milliseconds since construction to "pend.csv" in the logs folder under the documents folder, a
 * file emptied at every opening.
 */
#include "maintenance/frmTest.h"

#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "ui/modSetControlStyles.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>

frmTest::frmTest(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmTest"));
    setWindowTitle(QStringLiteral("Form1"));
    auto* grid = new QGridLayout(this);
    // Each entry gives a value label, its object name and the caption; the caption label is named
    // with "Caption" added.
    const struct {
        QLabel** value;
        const char* name;
        const char* caption;
    } rows[] = {
        {&lblPeak, "lblPeak", "Peak:"},
        {&lblValley, "lblValley", "Valley:"},
        {&lblAmplitude, "lblAmplitude", "Amplitude:"},
        {&lblMidpoint, "lblMidpoint", "Midpoint:"},
    };
    int row = 0;
    for (const auto& r : rows) {
        auto* caption = new QLabel(QString::fromLatin1(r.caption), this);
        caption->setObjectName(QString::fromLatin1(r.name) + QStringLiteral("Caption"));
        *r.value = new QLabel(this);
        (*r.value)->setObjectName(QString::fromLatin1(r.name));
        (*r.value)->setMinimumWidth(80);
        grid->addWidget(caption, row, 0);
        grid->addWidget(*r.value, row, 1);
        ++row;
    }
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    WindowRegistry::add(this);

    // Times in the file count from this moment.
    startMs_ = Clock::nowMs();
    const QString path = RecordingPath();
    QDir().mkpath(Module1::FolderOfPath(path));
    recording_.setFileName(path);
    // When the file cannot be opened, a warning shows, and the window still runs without
    // recording, because ProcessDistance writes only to an open file.
    if (recording_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        recording_.write("Time(ms),Distance\r\n");
    else
        Module1::ShowWarning(BoxError, windowTitle(),
                             QStringLiteral("Error writing file: ") + path);
}

frmTest::~frmTest() {
    recording_.close();
}

QString frmTest::RecordingPath() {
    return Paths::join(Paths::join(Module1::GetDocumentsFolder(), Paths::kLogsFolder),
                       QStringLiteral("pend.csv"));
}

void frmTest::ProcessDistance() {
    if (!gSensorSetup)
        return;
    const double distance = gSensorSetup->Parameter(77);
    if (recording_.isOpen()) {
        const QString line = QString::number(Clock::nowMs() - startMs_) + QStringLiteral(",") +
                             Numbers::shortestText(distance) + QStringLiteral("\r\n");
        // The file is flushed after each line, so it holds every value written so far.
        recording_.write(line.toLatin1());
        recording_.flush();
    }
    // any_ makes the first value both the peak and the valley. The values 5, 9 and 3 give a peak
    // of 9, a valley of 3, an amplitude of 3 and a midpoint of 6.
    if (!any_ || distance > peak_)
        peak_ = distance;
    if (!any_ || distance < valley_)
        valley_ = distance;
    any_ = true;
    lblPeak->setText(Numbers::shortestText(peak_));
    lblValley->setText(Numbers::shortestText(valley_));
    lblAmplitude->setText(Numbers::shortestText((peak_ - valley_) / 2));
    lblMidpoint->setText(Numbers::shortestText((peak_ + valley_) / 2));
}
