#pragma once
// The strip chart's range editor: a small frameless pop-up with one number field that edits the
// chart's minimum (parameter 31) or maximum (32) in the scratch set-up, into which the chart has
// copied the connected sensor's model and its limits. Esc closes it without storing; Enter or
// Tab checks the value against the model's limits and the other limit, stores it and closes.
#include <QDialog>

class MaskedEdit;

class frmOSEditChart : public QDialog {
    Q_OBJECT
public:
    explicit frmOSEditChart(QWidget* parent = nullptr);
    ~frmOSEditChart() override;

    // 31 (minimum) or 32 (maximum): caption, mask, size and the value of gScratchSetup.
    void InitParameter(short parameter);
    short EditedParameter() const { return parameter_; }

    void numParameter_KeyPress(int& KeyAscii);

    MaskedEdit* numParameter = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool ValidateChartLimit();
    void StoreChartLimit();
    void Unload(bool stored);

    short parameter_ = 31;
    bool unloaded_ = false;
};
