#pragma once
// "Select Gain Profile": six options, one per standard gain profile, none selected when the
// window opens. OK with an option selected tells the gain editor to load that profile; OK
// without one, Cancel and the title bar's close button change nothing.
#include <QDialog>
#include <array>

class QPushButton;
class QRadioButton;

class frmSelectPreset : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectPreset(QWidget* parent = nullptr);

    std::array<QRadioButton*, 6> optPreset{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    static constexpr int DesignWidth = 3720;
    static constexpr int DesignHeight = 2085;

Q_SIGNALS:
    // OK with an option selected: the preset number 0 to 5.
    void LoadPreset(short preset);

private:
    void cmdOK_Click();
};
