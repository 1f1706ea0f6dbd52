#pragma once
// "Form1": a developer's window that no command opens. While it is shown, every live reading
// reaches ProcessDistance, which records the elapsed time and the distance to "pend.csv" in the
// Logs folder and shows the peak, valley, amplitude and midpoint of an oscillating target.
#include <QFile>
#include <QWidget>
#include <cstdint>

class QLabel;

class frmTest : public QWidget {
    Q_OBJECT
public:
    explicit frmTest(QWidget* parent = nullptr);
    ~frmTest() override;

    // The recording's path.
    static QString RecordingPath();

public Q_SLOTS:
    // A live reading arrived (called by name by the live-data routing).
    void ProcessDistance();

private:
    QLabel* lblPeak = nullptr;
    QLabel* lblValley = nullptr;
    QLabel* lblAmplitude = nullptr;
    QLabel* lblMidpoint = nullptr;
    QFile recording_;
    int64_t startMs_ = 0;
    bool any_ = false;
    double peak_ = 0;
    double valley_ = 0;
};
