#pragma once
// "Large Display": one live value of the connected sensor (distance, voltage, current or the
// two switch states) in letters as large as the window's width allows, for reading from a
// distance. It shows what the Sensor set-up holds, refreshed every 100 ms; a new distance only
// when the cycle count has moved on. Its place, size and mode live in the preferences.
#include "monitoring/MonitoringWindow.h"

#include <QSize>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;

class frmLargeDisplay : public MonitoringWindow {
    Q_OBJECT
public:
    enum DisplayMode : short {
        ModeDistance = 0,
        ModeVoltage = 1,
        ModeCurrent = 2,
        ModeSwitches = 3
    };
    // Size of a text in a font (the font fit's measure; tests put in their own).
    using TextMeasurer = std::function<QSize(const QFont& font, const QString& text)>;

    explicit frmLargeDisplay(QWidget* parent = nullptr);
    ~frmLargeDisplay() override;

    // Back to the stored place, size and mode (centred when no place is stored).
    void Reinitialize() override;
    // The distance format and sample text of the unit's edit mask.
    void BuildDistanceFormat();
    // "1=ON 2=NA": the switch outputs' states from the status word and the outputs' set-up.
    QString FormatSwitchStates() const;
    static QString FormatSwitchStates(double outputStatus, double out1Config, double out2Config);
    // Stores the mode, fits the font and shows the value at once.
    void ShowDisplayMode();

    // From a mask "$i.d": format "0." and d zeros, sample i zeros, ".", d zeros and a blank; a
    // mask without "." gives "0" and i zeros and a blank.
    struct DistanceFormat {
        QString format;
        QString sample;
        bool operator==(const DistanceFormat&) const = default;
    };
    static DistanceFormat DistanceFormatOf(const QString& mask);

    short Mode() const { return mode_; }
    QString DistanceSample() const { return distanceSample_; }
    QString DistanceFormatText() const { return distanceFormat_; }
    // The text the font is fitted to in the current mode.
    QString SampleText() const;
    void setTextMeasurer(TextMeasurer measurer) { measure_ = std::move(measurer); }

    void mnuDistance_Click();
    void mnuVoltage_Click();
    void mnuCurrent_Click();
    void mnuSwitches_Click();
    void cmdClose_Click();
    void Timer1_Timer();

    QMenuBar* menuBar = nullptr;
    QMenu* mnuMode = nullptr;
    QAction* mnuDistance = nullptr;
    QAction* mnuVoltage = nullptr;
    QAction* mnuCurrent = nullptr;
    QAction* mnuSwitches = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdClose = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void Form_Unload() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void ChooseMode(short mode);
    // The resize steps: Close to the bottom right corner, the value across the window, the
    // largest font from 400 points down to 8 whose sample fits the window's width.
    void FitToWindow();
    void setValueColor(const QColor& color);
    int menuHeight() const;

    short mode_ = ModeDistance;
    QString distanceFormat_ = QStringLiteral("0.00");
    QString distanceSample_ = QStringLiteral("000.00 ");
    double lastCycleCount_ = 0;
    TextMeasurer measure_;
};
