#pragma once
// The in-place editor of the main window's diagram: the user clicks a marker (or the hysteresis
// pop-up) and types the new value into the window's box `numParameter`, shown beside the glyph.
// Enter commits, Tab commits and asks for the next marker, Esc abandons, losing the focus
// commits. A value is checked against the model's limits and its partner value and goes into
// the Workspace only; every close of an edit asks the window to redraw.
//
// Commands that must not run over an uncommitted value call CheckLoadAndGo first and stop when
// it answers true (the value failed its checks; the error box was shown and the box has the
// focus again).
#include <QObject>
#include <QPointer>
#include <QString>

class clsMarker2;
class frmMainNew;
class MaskedEdit;

class clsLoadAndGo : public QObject {
    Q_OBJECT
public:
    explicit clsLoadAndGo(QObject* parent = nullptr);

    // An edit opened from the hysteresis pop-up is open.
    bool HysteresisLoadAndGo() const { return HysteresisEdit; }

    // The window whose box, pop-up and Workspace toolbar item the editor drives; nullptr at the
    // window's unload.
    void setControllingForm(frmMainNew* form);
    frmMainNew* ControllingForm() const { return form_; }

    // Opens the editor for 46 or 56 over the pop-up's distance text.
    void LoadAndGoHysteresis(int pNumber);
    // Opens the editor on a marker for one of the editable parameters (31-38, 45, 46, 55, 56).
    void LoadAndGo(clsMarker2* marker, int pNumber);
    // Commits a pending edit. False: no edit was open, or its value was committed. True: the
    // value failed its checks, the error box was shown and the edit stays open.
    bool CheckLoadAndGo();
    // Commit or report; the box's focus loss, the window's click and CheckLoadAndGo.
    void LostFocus();
    // The box's keys: 13 Enter, 9 Tab, 27 Esc, 19 the live distance (Ctrl+S, F4). The key is
    // not changed.
    void KeyPress(int& KeyAscii);

    // The state, for the window and for tests.
    bool EditActive() const { return editActive_; }
    int EditParameter() const { return editParameter_; }
    clsMarker2* EditMarker() const { return editMarker_; }
    QString EditMessage() const { return editMessage_; }
    bool LiveFetchAllowed() const { return liveFetchAllowed_; }
    bool LastCommitOk() const { return lastCommitOk_; }

    // The voltage or current level the click on an output marker opens: the upper half of the
    // clicked control (the label's height when the click came from the label, else the glyph's)
    // the voltage level, the lower half the current level; with one output in use that output's.
    static int OutputParameterOfClick(bool fromLabel, float y, float labelHeight, float glyphHeight,
                                      bool voltageInUse, bool currentInUse, int voltageParameter,
                                      int currentParameter);

Q_SIGNALS:
    // An edit has closed (committed or abandoned).
    void Redraw();
    // A Tab commit of `pNumber` has closed its edit: the next marker's edit is wanted.
    void OpenNextMarker(int pNumber);

private:
    void PrepareEditBox(int pNumber);
    void EndInPlaceEdit();
    bool ValidateInPlaceEdit();
    void CommitInPlaceEdit();
    bool ShowEditError();
    MaskedEdit* box() const;
    void showBox(double left, double top, double width, bool hysteresis);

    QPointer<frmMainNew> form_;
    clsMarker2* editMarker_ = nullptr;
    int editParameter_ = 0;
    bool editActive_ = false;
    bool HysteresisEdit = false;
    bool liveFetchAllowed_ = false;
    bool tabPending_ = false;
    bool lastCommitOk_ = false;
    QString editMessage_;
    bool inLostFocus_ = false;
    bool inShowEditError_ = false;
    double boxWidth_ = 0; // twips, as PrepareEditBox made it
};
