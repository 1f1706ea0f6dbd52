/*
 * Builds the two switch-output frames from one routine and one parameter table, loads their lists
 * and boxes from the parameters, and writes every value back once OK passes the range checks.
 * kParameters pairs each control of SwitchControls with its parameter number, so BuildSwitch,
 * Form_Load and cmdOK_Click all index Switch and kParameters by the same n. UpdateModes runs at
 * the end of loading and on every Mode list change; it retitles the hysteresis frame, swaps the
 * polarity texts and picks the box's tip. Cancel runs the layout export and rejects without
 * writing.
 */
#include "dialogs/frmSwitches.h"

#include "sensor/clsUnits.h"
#include "sensor/modEnums.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "tools/FormLayoutExporter.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"
#include "ui/modSetControlStyles.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr long kGreyedBack = 0xC8C8C8; // RGB(200, 200, 200)

// Parameter numbers of one switch, in the order of the controls.
struct SwitchParameters {
    // Fields follow the order of the controls, not the numbers: los holds the lowest number of
    // each switch (40 and 50), and no field holds 45 or 55.
    short pwrUp, wMode, polarity, loe, los, hysteresis, onDelay, offDelay, loeDelay;
};
// Row 0 is switch 1. Each number in row 1 is ten above the same field in row 0.
constexpr SwitchParameters kParameters[2] = {
    {41, 42, 43, 44, 40, 46, 47, 48, 49},
    {51, 52, 53, 54, 50, 56, 57, 58, 59},
};

const QString kNote = QStringLiteral(
    "This parameter is shared with the Switch outputs and is located in the Measurements dialog.");

// Tip key for a hysteresis box. Switch index 0 in window mode gives numSwitch1Width; index 1 in
// any other mode gives numSwitch2Hysteresis.
QString tipKey(int n, bool window) {
    return QStringLiteral("numSwitch%1%2").arg(n + 1).arg(window ? "Width" : "Hysteresis");
}

// Fills %1 with the one-based switch number: the pattern cboSwitch%1PwrUp with n = 1 gives
// cboSwitch2PwrUp.
QString controlName(const char* pattern, int n) {
    return QString::fromLatin1(pattern).arg(n + 1);
}

} // namespace

frmSwitches::frmSwitches(QWidget* parent)
    : SettingsDialog(parent, QStringLiteral("frmSwitches"), QStringLiteral("Switch Outputs")) {
    BuildDesign();
    Form_Load();
}

// Lays out both switch frames, then the button row. The Mode list connections come after
// BuildSwitch has filled Switch, since before that every cboWMode is null.
void frmSwitches::BuildDesign() {
    auto* main = new QVBoxLayout(this);
    // The dialog takes the layout's size and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addWidget(BuildSwitch(0));
    main->addWidget(BuildSwitch(1));
    cmdOK = NewButton(this, "cmdOK", QStringLiteral("OK"));
    cndCancel = NewButton(this, "cndCancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cndCancel);
    main->addLayout(buttons);

    for (const SwitchControls& s : Switch)
        connect(s.cboWMode, &ChoiceList::SelectionChange, this, &frmSwitches::UpdateModes);
    connect(cmdOK, &QPushButton::clicked, this, &frmSwitches::cmdOK_Click);
    connect(cndCancel, &QPushButton::clicked, this, &frmSwitches::cndCancel_Click);
}

QGroupBox* frmSwitches::BuildSwitch(int n) {
    // Fills Switch[n] and returns its frame, sized and arranged but not yet loaded with values.
    SwitchControls& s = Switch[n];
    // The byte array is kept in a named local, and each result of the name lambda is used within
    // one statement, so the data outlives the call that reads its constData.
    const QByteArray frameName = controlName("fraSwitch%1", n).toLatin1();
    s.fraSwitch = NewFrame(this, frameName.constData(), QStringLiteral("Switch #%1").arg(n + 1));
    QWidget* f = s.fraSwitch;
    auto name = [n](const char* pattern) { return controlName(pattern, n).toLatin1(); };

    s.cboPwrUp = NewList(f, name("cboSwitch%1PwrUp").constData(), QStringLiteral("Power-Up:"));
    s.cboWMode = NewList(f, name("cboSwitch%1WMode").constData(), QStringLiteral("Mode:"));
    s.cboPolarity =
        NewList(f, name("cboSwitch%1Polarity").constData(), QStringLiteral("Polarity:"));
    s.cboLOESwitch =
        NewList(f, name("cboLOESwitch%1").constData(), QStringLiteral("No Target State:"));
    s.cboLOSSwitch =
        NewList(f, name("cboLOSSwitch%1").constData(), QStringLiteral("No Sync State:"));

    s.fraHysterisis =
        NewFrame(f, name("fraHysterisis%1").constData(), QStringLiteral("Hysterisis"));
    s.numHysteresis_Setpoint2 =
        NewBox(s.fraHysterisis, name("numSwitch%1Hysteresis_Setpoint2").constData(),
               QStringLiteral("Hysterisis:"), QStringLiteral("$3.2"),
               QStringLiteral("Switch %1").arg(n + 1));
    // The box's caption names it in a range error; the frame's title shows it.
    s.numHysteresis_Setpoint2->setCaptionSizePercent(0);
    s.lblHysteresisUnits =
        NewLabel(s.fraHysterisis, name("lblSwitch%1HysteresisUnits").constData(), QString());

    s.fraDelay = NewFrame(f, name("fraSwitch%1Delay").constData(), QStringLiteral("On/Off Delay"));
    const QString delayTag = QStringLiteral("Switch %1 Delay").arg(n + 1);
    s.numOnDelay = NewBox(s.fraDelay, name("numSwitch%1OnDelay").constData(), QStringLiteral("On:"),
                          QStringLiteral("$3.2"), delayTag);
    s.numOffDelay = NewBox(s.fraDelay, name("numSwitch%1OffDelay").constData(),
                           QStringLiteral("Off:"), QStringLiteral("$3.2"), delayTag);

    s.fraLOEDelay =
        NewFrame(f, name("fraSwitch%1LOEDelay").constData(), QStringLiteral("No Target Delay"));
    // Switch 2's tag carries a trailing blank (two blanks in its range error).
    s.numLOEDelay = NewBox(s.fraLOEDelay, name("numSwitch%1LOEDelay").constData(),
                           QStringLiteral("No Target Delay:"), QStringLiteral("$3.2"),
                           n == 0 ? QStringLiteral("Switch 1") : QStringLiteral("Switch 2 "));
    s.numLOEDelay->setCaptionSizePercent(0);

    s.fraLOS = NewFrame(f, name("fraLOS%1").constData(), QStringLiteral("No Sync Delay"));
    s.lblLOSMessage = NewLabel(s.fraLOS, name("lblLOSMessage%1").constData(), kNote);
    s.lblLOSMessage->setWordWrap(true);
    s.lblLOSMessage->setAlignment(Qt::AlignCenter);

    // Five lists in a row, a small frame under four of them.
    const QList<ChoiceList*> lists{s.cboPwrUp, s.cboWMode, s.cboPolarity, s.cboLOESwitch,
                                   s.cboLOSSwitch};
    // Each list is at least 120 pixels wide, or wider if its own size hint asks for more.
    const int listWidth = 120;
    for (ChoiceList* list : lists)
        list->setFixedWidth(std::max(listWidth, list->sizeHint().width()));

    // Makes a new label on each use, because one widget can hold only one place in a layout.
    auto secLabel = [](QWidget* parent) {
        auto* l = new QLabel(QStringLiteral("Sec."), parent);
        return l;
    };
    auto* hyst = new QHBoxLayout(s.fraHysterisis);
    hyst->addWidget(s.numHysteresis_Setpoint2);
    hyst->addWidget(s.lblHysteresisUnits);
    s.numHysteresis_Setpoint2->setFixedWidth(60);

    AlignCaptions({s.numOnDelay, s.numOffDelay}, 50);
    auto* delay = new QGridLayout(s.fraDelay);
    delay->addWidget(s.numOnDelay, 0, 0);
    delay->addWidget(secLabel(s.fraDelay), 0, 1);
    delay->addWidget(s.numOffDelay, 1, 0);
    delay->addWidget(secLabel(s.fraDelay), 1, 1);

    auto* loe = new QHBoxLayout(s.fraLOEDelay);
    s.numLOEDelay->setFixedWidth(50);
    loe->addWidget(s.numLOEDelay);
    loe->addWidget(secLabel(s.fraLOEDelay));
    loe->addStretch();

    auto* los = new QVBoxLayout(s.fraLOS);
    los->addWidget(s.lblLOSMessage);
    // Takes the no-sync list's width, which the loop above has fixed, so the wrapped note stays
    // within that list's column; this line must therefore come after the loop.
    s.fraLOS->setFixedWidth(s.cboLOSSwitch->width());

    // Row 0 holds the five lists in columns 0 to 4, and row 1 holds the frames. The delay frame
    // and the note frame span rows 1 and 2, and the stretch on row 2 takes any spare height so the
    // frames stay at the top.
    auto* g = new QGridLayout(s.fraSwitch);
    int col = 0;
    for (ChoiceList* list : lists)
        g->addWidget(list, 0, col++, Qt::AlignTop);
    // Under the mode and polarity lists the hysteresis frame, then the delays and the note.
    g->addWidget(s.fraHysterisis, 1, 1, 1, 2);
    g->addWidget(s.fraDelay, 1, 0, 2, 1, Qt::AlignTop);
    g->addWidget(s.fraLOEDelay, 1, 3, Qt::AlignTop);
    g->addWidget(s.fraLOS, 1, 4, 2, 1, Qt::AlignTop);
    g->setRowStretch(2, 1);
    return s.fraSwitch;
}

// Units and lists come first, then the numbers, then the slave check. UpdateModes comes last
// because it reads each Mode list's index as loaded.
void frmSwitches::Form_Load() {
    StyleForm(true);
    // One unit choice serves both switches: it names the units label and sets the hysteresis mask.
    const short unit = gPreferences->IntParameter(Pref::DistanceUnits);
    for (SwitchControls& s : Switch)
        s.lblHysteresisUnits->setText(gUnits->DistanceUnits(unit));

    for (int n = 0; n < 2; ++n) {
        const SwitchParameters& p = kParameters[n];
        SwitchControls& s = Switch[n];
        LoadList(s.cboPwrUp, p.pwrUp);
        LoadList(s.cboWMode, p.wMode);
        LoadList(s.cboPolarity, p.polarity);
        LoadList(s.cboLOESwitch, p.loe);
        LoadList(s.cboLOSSwitch, p.los);
        // Every mask is set in this first pass, and the values are shown in the second, so each
        // hysteresis value appears under the current unit's mask.
        s.numHysteresis_Setpoint2->setMask(gUnits->DistanceEditMask(unit));
    }
    for (int n = 0; n < 2; ++n) {
        const SwitchParameters& p = kParameters[n];
        SwitchControls& s = Switch[n];
        ShowNumber(s.numHysteresis_Setpoint2, p.hysteresis);
        ShowNumber(s.numOnDelay, p.onDelay);
        ShowNumber(s.numOffDelay, p.offDelay);
        ShowNumber(s.numLOEDelay, p.loeDelay);
    }

    // The no-sync states apply to a SYNC slave only; otherwise they are shown greyed.
    const bool slave = gWorkspaceSetup->Parameter(60) == double(MasterSlaveModeOption::Slave);
    for (SwitchControls& s : Switch) {
        s.cboLOSSwitch->setEnabled(slave);
        if (!slave)
            s.cboLOSSwitch->setBackColor(kGreyedBack);
        s.fraLOS->setEnabled(slave);
        s.lblLOSMessage->setEnabled(slave);
    }
    // Brings the titles, polarity texts and tips into line with the modes just loaded.
    UpdateModes();
}

// Rebuilds both switches every time, whichever list changed.
void frmSwitches::UpdateModes() {
    for (int n = 0; n < 2; ++n) {
        SwitchControls& s = Switch[n];
        // Any index other than Window counts as the other mode, including no selection.
        const bool window = s.cboWMode->ListIndex() == SwitchWModeOption::Window;
        s.fraHysterisis->setTitle(window ? QStringLiteral("Width") : QStringLiteral("Hysterisis"));
        // The polarity keeps its index while its two texts change.
        const int polarity = s.cboPolarity->ListIndex();
        s.cboPolarity->Clear();
        s.cboPolarity->AddItem(window ? QStringLiteral("ON-In Window")
                                      : QStringLiteral("ON-Closer"));
        s.cboPolarity->AddItem(window ? QStringLiteral("OFF-In Window")
                                      : QStringLiteral("ON-Farther"));
        // Example: index 1 shows ON-Farther. After a change to window mode the list is refilled,
        // and index 1 then shows OFF-In Window.
        s.cboPolarity->setListIndex(polarity);
        // The key switches between the Width and Hysteresis tip entries, as built by tipKey.
        modSetControlStyles::AddControlToolTips(this, s.numHysteresis_Setpoint2, tipKey(n, window));
    }
}

// Makes the same tip choice as UpdateModes, without touching the titles or the polarity list.
void frmSwitches::ReloadHysteresisTips() {
    for (int n = 0; n < 2; ++n) {
        const bool window = Switch[n].cboWMode->ListIndex() == SwitchWModeOption::Window;
        modSetControlStyles::AddControlToolTips(this, Switch[n].numHysteresis_Setpoint2,
                                                tipKey(n, window));
    }
}

// The base handling runs first. Only a right click at a point that OnBackground accepts reloads
// the tips.
void frmSwitches::mousePressEvent(QMouseEvent* event) {
    SettingsDialog::mousePressEvent(event);
    if (event->button() == Qt::RightButton && OnBackground(event->position().toPoint()))
        ReloadHysteresisTips();
}

// All eight boxes are range-checked before anything is written: switch 1's hysteresis, on, off and
// no-target delays, then switch 2's. The first failure returns with the dialog still open; for
// example, a bad switch 2 off delay is reported with the prefix "Switch #2 - ".
void frmSwitches::cmdOK_Click() {
    for (int n = 0; n < 2; ++n) {
        const SwitchParameters& p = kParameters[n];
        const SwitchControls& s = Switch[n];
        const QString prefix = QStringLiteral("Switch #%1 - ").arg(n + 1);
        if (!CheckRange(s.numHysteresis_Setpoint2, p.hysteresis, prefix) ||
            !CheckRange(s.numOnDelay, p.onDelay, prefix) ||
            !CheckRange(s.numOffDelay, p.offDelay, prefix) ||
            !CheckRange(s.numLOEDelay, p.loeDelay, prefix))
            return;
    }
    // The dialog closes only when WriteBack returns true. On false it stays open with the entered
    // values.
    const bool written = WriteBack([this] {
        const SwitchControls &s1 = Switch[0], &s2 = Switch[1];
        const SwitchParameters &p1 = kParameters[0], &p2 = kParameters[1];
        WriteList(s1.cboPwrUp, p1.pwrUp);
        WriteList(s2.cboPwrUp, p2.pwrUp);
        WriteList(s1.cboLOESwitch, p1.loe);
        WriteList(s2.cboLOESwitch, p2.loe);
        WriteList(s1.cboLOSSwitch, p1.los);
        WriteList(s2.cboLOSSwitch, p2.los);
        WriteList(s1.cboPolarity, p1.polarity);
        WriteList(s2.cboPolarity, p2.polarity);
        WriteList(s1.cboWMode, p1.wMode);
        WriteList(s2.cboWMode, p2.wMode);
        WriteBox(s1.numHysteresis_Setpoint2, p1.hysteresis);
        WriteBox(s2.numHysteresis_Setpoint2, p2.hysteresis);
        WriteBox(s1.numOnDelay, p1.onDelay);
        WriteBox(s1.numOffDelay, p1.offDelay);
        WriteBox(s2.numOnDelay, p2.onDelay);
        WriteBox(s2.numOffDelay, p2.offDelay);
        WriteBox(s1.numLOEDelay, p1.loeDelay);
        WriteBox(s2.numLOEDelay, p2.loeDelay);
    });
    if (written)
        accept();
}

void frmSwitches::cndCancel_Click() {
    // The developers' layout export runs over this dialog; it shows nothing for these controls.
    FormLayoutExporter::exportLayout(this);
    reject();
}
