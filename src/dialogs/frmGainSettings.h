#pragma once
// "Gain Settings": the modal editor of the Workspace's receiver gain profile for the Measure
// dialog. It shows the profile as a gain-versus-distance graph with the Range MIN, Range MAX and
// Gain MAX markers, changes it with two lists and three sliders (number boxes and the limit max
// gain list behind hidden gestures), names the standard profile the values equal, loads a
// standard profile on request and lists the curve's points. It edits no set-up: Init receives
// the six values and OK leaves them in Result for the caller; Cancel leaves none.
//
// Members by group: frmGainSettings.cpp (design, load, Init, buttons),
// frmGainSettingsGraph.cpp (graph, markers, value labels), frmGainSettingsInput.cpp (lists,
// sliders, number boxes, gestures, caption timer).
#include "diagram/clsMarker2.h"
#include "sensor/GainProfileModel.h"

#include <QDialog>
#include <array>
#include <optional>

class ChoiceList;
class GainGraphPicture;
class ImageControl;
class MaskedEdit;
class MyLabel;
class PictureBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;
class clsLabelAndMarker2;

class frmGainSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmGainSettings(QWidget* parent = nullptr);
    ~frmGainSettings() override;

    // Takes the profile to edit; called once after loading and before showing. The far range
    // boost is the Measure dialog's shown choice, UsingRefTarget its reference-target choice.
    void Init(short lStartingGain, short lEndingGain, short lBasestep, short lIncrement,
              int32_t lRingdown, short lLimitMaxGain, bool UsingRefTarget,
              bool farRangeBoost = false);
    // Loads standard profile 0 to 5 into the lists, boxes and sliders; limit max gain stays.
    // Draws nothing: the caller redraws.
    void LoadPreset(short preset);

    // The six values OK handed back; nullopt until OK (and after Cancel).
    const std::optional<GainProfileValues>& Result() const { return result_; }
    // The values the controls hold now.
    GainProfileValues CurrentValues() const;

    // The pause between Cancel and the window's close, milliseconds (500; tests set 0).
    static void SetCancelPauseMs(int ms);

    // ---- Graph geometry, twips of the graph (free of any window) ----
    static double DistanceToX(double graphWidth, double xMax, double distance);
    static double GainToY(double graphHeight, double gain);
    // "Distance (3 Feet/Tick)".
    static QString GridSpacingCaption(int tick, const QString& unitName);

    void RedrawGainGraph();
    void DrawGraphGrid();
    void BuildAndDrawGainCurve(bool circles);
    void ShowMinRangeMarker();
    void ShowMaxRangeMarker();
    void ShowGainMaxMarker();
    void PlaceMarker(clsMarker2& marker);
    double DistanceToX(double distance) const;
    double GainToY(double gain) const;

    const GainProfileModel& Model() const { return model_; }

    // One tick of the caption timer: the caption names the recognised profile.
    void timSetCaption_Timer();

    // ---- Controls ----
    GainGraphPicture* PicGraph = nullptr;
    std::array<QLabel*, 8> lblDB{};
    ImageControl* imgGainDB = nullptr;
    QFrame* Line1 = nullptr;
    QFrame* Line = nullptr;
    QLabel* lblGridSpacing = nullptr;
    PictureBox* mrkMinRange = nullptr;
    PictureBox* mrkMaxRange = nullptr;
    PictureBox* mrkMaxGain = nullptr;
    MyLabel* lblMinRange = nullptr;
    MyLabel* lblMaxRange = nullptr;
    MyLabel* lblMaxGain = nullptr;
    MyLabel* hdrMinRange = nullptr;
    MyLabel* hdrMaxRange = nullptr;
    MyLabel* hdrMaxGain = nullptr;
    ChoiceList* cboStartingGain = nullptr;
    ChoiceList* cboEndingGainLimit = nullptr;
    ChoiceList* cboLimitMaxGain = nullptr;
    QPushButton* cmdRestoreEntry = nullptr;
    QPushButton* cmdLoadPreset = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdvanced = nullptr;
    QTimer* timSetCaption = nullptr;
    QGroupBox* fraRingDown = nullptr;
    QGroupBox* FraSlope = nullptr;
    QGroupBox* fraLinearity = nullptr;
    ImageControl* picStarting = nullptr;
    ImageControl* picSlope = nullptr;
    ImageControl* picLinearity = nullptr;
    QLabel* lblRingDown = nullptr;
    QLabel* lblBaseStep = nullptr;
    QLabel* lblStepIncrement = nullptr;
    MaskedEdit* numRingDownDelay = nullptr;
    MaskedEdit* numBaseStep = nullptr;
    MaskedEdit* numStepIncrement = nullptr;
    QScrollBar* hscRingDown = nullptr;
    QScrollBar* hscBaseStep = nullptr;
    QScrollBar* hscStepIncrement = nullptr;

    clsMarker2 markerMinRange;
    clsMarker2 markerMaxRange;
    clsMarker2 markerMaxGain;

    static constexpr int DesignWidth = 12000;
    static constexpr int DesignHeight = 8535;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    // A value with its number box and slider.
    struct ValueField {
        MaskedEdit* box = nullptr;
        QScrollBar* slider = nullptr;
        QGroupBox* frame = nullptr;
        GainProfileModel::SliderScale scale{};
        short parameter = 0;
        long long maskMin = 0;
        long long maskMax = 0;
        int32_t lastValid = 0; // what computations read while the text is not a whole number
    };

    // frmGainSettings.cpp
    void BuildDesign();
    QGroupBox* BuildFrame(const char* name, const char* caption, const char* pictureName,
                          const char* labelName, const char* boxName, const char* sliderName,
                          const char* nearName, const char* nearText, const char* farName,
                          const char* farText, ImageControl*& picture, QLabel*& valueLabel,
                          MaskedEdit*& box, QScrollBar*& slider);
    void Form_Load();
    void cmdAdvanced_Click();
    void SetEditMaskFromLimits(ValueField& field);
    void cmdRestoreEntry_Click();
    void cmdLoadPreset_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void PicGraph_DblClick();

    // frmGainSettingsInput.cpp
    void ConnectInput();
    void SetValues(const GainProfileValues& values);
    void RefreshGainsFromLists();
    void cboStartingGain_SelectionChange();
    void cboEndingGainLimit_SelectionChange();
    void cboEndingGainLimit_MouseDown(int Button, int Shift);
    void Slider_Change(ValueField& field);
    void Box_KeyPress(ValueField& field, int& KeyAscii);
    void Box_Change(ValueField& field);
    void Box_LostFocus(ValueField& field);
    void ValueToSlider(ValueField& field);
    // The base step below the limits' minimum becomes the minimum; the message follows when
    // `message` is set. True when it was corrected.
    bool CheckBaseStepMinimum(bool message);
    void PostBaseStepMessage();
    void MarkBoxFocused(MaskedEdit* box);
    void MarkBoxEdited(MaskedEdit* box);
    int32_t FieldValue(const ValueField& field) const;
    void SetFieldText(ValueField& field, int32_t value);
    // A distance in the unit's format, without (Number) and with the unit's name (Text).
    QString DistanceNumber(double distance) const;
    QString DistanceText(double distance) const;
    QString UnitName() const;

    GainProfileModel model_;
    ValueField ringDown_;
    ValueField baseStep_;
    ValueField stepIncrement_;
    std::array<clsLabelAndMarker2*, 3> markerSources_{};

    GainProfileValues entry_;
    std::optional<GainProfileValues> result_;
    double cf_ = 0;
    double minRange_ = 0;
    double maxRange_ = 0;
    float minRangeSingle_ = 0;
    float maxRangeSingle_ = 0;
    bool farRangeBoost_ = false;
    double startGainDb_ = 0;
    double negEndingIndex_ = 0;
    short modelIndex_ = 0;

    bool ready_ = false;
    bool settingSlider_ = false;
    bool dragging_ = false;
    bool messagePending_ = false;
    bool cancelling_ = false;
    bool finishing_ = false;
};
