#pragma once
// The modal "User Preferences" dialog: distance unit, the colours and visibility of the
// diagram's parameter labels, the chart and logger trace colours, the help-tip settings and the
// Bluetooth time-outs, three one-shot resets and a survey of the COM ports. All edits live in
// the controls until OK, which stores them in the preferences, saves the store and applies the
// communication time-outs again. OK and Cancel are the only ways out.
#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>

class ChoiceList;
class ColorBox;
class MaskedEdit;
class MyLabel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class frmTollvanePrefs : public QDialog {
    Q_OBJECT
public:
    explicit frmTollvanePrefs(QWidget* parent = nullptr);
    ~frmTollvanePrefs() override;

    // The colour dialog: the chosen colour, or nullopt when the user cancelled. Tests put in
    // their own; nullptr restores the system's colour dialog.
    using ColorChooser =
        std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;
    static void SetColorChooser(ColorChooser chooser);

    ChoiceList* cboDistanceUnits = nullptr;
    QGroupBox* fraLabels = nullptr;
    QCheckBox* chkUseHeaders = nullptr;
    ColorBox* picHeaderForeground = nullptr;
    QLabel* Label10 = nullptr;
    ColorBox* picHeaderBackground = nullptr;
    QLabel* Label9 = nullptr;
    MyLabel* lblExample = nullptr;
    QPushButton* cmdReset = nullptr;
    QGroupBox* fraColors = nullptr;
    ColorBox* picStripchartFilteredDraw = nullptr;
    ColorBox* picStripchartFilteredDone = nullptr;
    ColorBox* picStripchartFilteredNoEcho = nullptr;
    ColorBox* picStripchartUnfilteredDraw = nullptr;
    ColorBox* picStripchartUnfilteredDone = nullptr;
    ColorBox* picStripchartUnfilteredNoEcho = nullptr;
    QPushButton* cmdReset2 = nullptr;
    QGroupBox* fraTTT = nullptr;
    QCheckBox* chkTTT = nullptr;
    MaskedEdit* numTTTDelayTime = nullptr;
    MaskedEdit* numTTTVisibleTime = nullptr;
    QPushButton* cmdResetTTT = nullptr;
    QGroupBox* fraPorts = nullptr;
    QCheckBox* chkUseIP = nullptr;
    QPushButton* cmdCPInfo = nullptr;
    MaskedEdit* numBluetoothPollRate = nullptr;
    MaskedEdit* numBluetoothTimeout = nullptr;
    MaskedEdit* numBluetoothOpenDelay = nullptr;
    MaskedEdit* numBluetoothCloseDelay = nullptr;
    QCheckBox* chkResetWarnings = nullptr;
    QCheckBox* chkResetPopUps = nullptr;
    QCheckBox* chkGroupControl = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

    // The window's design size, twips.
    static constexpr int DesignWidth = 10590;
    static constexpr int DesignHeight = 6180;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildDesign();
    void Form_Load();
    void UpdateVisibility();
    void PickColor(ColorBox* box);
    void HandleNumberFieldKey(MaskedEdit* box, int& KeyAscii);
    void cmdReset_Click();
    void cmdReset2_Click();
    void cmdResetTTT_Click();
    void cmdCPInfo_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // Warns, puts the focus on the box and answers false when `ok` is false.
    bool Check(bool ok, MaskedEdit* box, const QString& text);

    bool userUnitList_ = false;
};
