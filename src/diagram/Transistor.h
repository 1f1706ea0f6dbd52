#pragma once
// A switch output's symbol: a PNP or NPN transistor drawn On or Off, blank while not enabled.
// It knows nothing of sensors.
#include <QWidget>
#include <cstdint>

class QLabel;

class Transistor : public QWidget {
    Q_OBJECT
public:
    explicit Transistor(QWidget* parent = nullptr);

    QWidget* hWnd() { return this; }
    // Shown at all (not the widget's input state).
    void setEnabled(bool on);
    bool Enabled() const { return enabled_; }
    // 0 PNP, 1 NPN.
    void setTranType(int32_t type);
    int32_t TranType() const { return tranType_; }
    // 0 On, 1 Off.
    void setState(int32_t state);
    int32_t State() const { return state_; }

    // The four pictures, one of which shows while enabled with a known type and state.
    QLabel* imgPNPOn = nullptr;
    QLabel* imgPNPOff = nullptr;
    QLabel* imgNPNOn = nullptr;
    QLabel* imgNPNOff = nullptr;

    // Design size of the pictures, twips.
    static constexpr int DesignWidth = 600;
    static constexpr int DesignHeight = 1155;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPicture(); // the display rule

    bool enabled_ = false;
    int32_t tranType_ = 0;
    int32_t state_ = 1;
};
