#pragma once
// What the settings dialogs (Measure, Analog Outputs, Switch Outputs, Wiring and Indicators,
// Misc. Features) share: each is modal, edits only the Workspace set-up and is made afresh at
// every opening. Lists hold the option texts of their parameter (list index = value); number
// boxes show the value as text; OK checks the boxes against the model's limits in the dialog's
// order and shows the first failure in an error box, after which the dialog stays open and
// nothing is written; then the values go into the Workspace in the dialog's order. Cancel and
// the close box write nothing.
//
// A number box whose text at OK is the text the dialog gave it writes nothing back: its
// parameter keeps its exact register value (a shown value is rounded to the unit's decimals).
#include "sensor/clsSensor.h"

#include <QDialog>
#include <QHash>
#include <QString>

class CaptionedField;
class ChoiceList;
class MaskedEdit;
class QGroupBox;
class QLabel;
class QPushButton;

class SettingsDialog : public QDialog {
    Q_OBJECT
protected:
    SettingsDialog(QWidget* parent, const QString& name, const QString& caption);
    ~SettingsDialog() override;

    // Centring, back colour, control styles and, with `tips`, the balloon tips.
    void StyleForm(bool tips);

    // Fills the list with the parameter's option texts and selects the Workspace's value (no
    // selection for a value the list does not hold).
    void LoadList(ChoiceList* list, short pNumber);
    void SelectFromWorkspace(ChoiceList* list, short pNumber);

    // The box shows the Workspace's value as text; the text is remembered as the given one.
    void ShowNumber(MaskedEdit* box, short pNumber);
    void ShowText(MaskedEdit* box, const QString& text);
    // The text differs from the one the dialog gave the box at opening (changed by the user or
    // by the dialog's own code).
    bool BoxChanged(const MaskedEdit* box) const;

    // The limits check of one box; on failure the error box "prefix + range error".
    bool CheckRange(MaskedEdit* box, short pNumber, const QString& prefix);
    // An error box (type 4) captioned with the window's caption.
    void ShowError(const QString& text);

    // Runs the write-back into the Workspace. A value the set-up refuses puts every parameter
    // written so far back, reports it and returns false.
    template <typename F> bool WriteBack(F&& writes) {
        beginWrites();
        writes();
        return endWrites();
    }
    // Inside WriteBack: the list's index (nothing when it has no selection), the box's number
    // (nothing when unchanged), a value.
    void WriteList(ChoiceList* list, short pNumber);
    void WriteBox(MaskedEdit* box, short pNumber);
    void WriteValue(short pNumber, double value);

    // Standard controls of the dialogs, named and parented.
    ChoiceList* NewList(QWidget* parent, const char* name, const QString& caption);
    MaskedEdit* NewBox(QWidget* parent, const char* name, const QString& caption,
                       const QString& mask, const QString& tag = QString());
    QGroupBox* NewFrame(QWidget* parent, const char* name, const QString& caption);
    QLabel* NewLabel(QWidget* parent, const char* name, const QString& text);
    QPushButton* NewButton(QWidget* parent, const char* name, const QString& text);
    // Captions beside their fields, all as wide as the widest (or `captionWidth` when wider), so
    // the fields line up; each field part `fieldWidth` pixels wide.
    static void AlignCaptions(const QList<CaptionedField*>& fields, int fieldWidth,
                              int captionWidth = 0);
    // The room the widest caption of the fields needs beside its field.
    static int CaptionWidth(const QList<CaptionedField*>& fields);
    // Keeps the widget's room in its layout while it is hidden, so the window never moves.
    static void KeepRoomWhenHidden(QWidget* widget);
    // Is the point (window coordinates) on the window's background, not on a control?
    bool OnBackground(const QPoint& point) const;

    // A right press on the background reloads the tips (the Measure dialog has its own rules).
    void mousePressEvent(QMouseEvent* event) override;

private:
    void beginWrites();
    bool endWrites();

    QHash<const MaskedEdit*, QString> givenTexts_;
    SensorRecord savedRecord_;
    short failedParameter_ = -1;
    ParameterStatus failedStatus_ = ParameterStatus::Ok;
};
