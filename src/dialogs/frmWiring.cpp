/*
 * Shows the wire-colour legend for the Workspace's model and lets the user set how its two outputs
 * are used and what its two LEDs show. BuildDesign creates nine picture rows and an indicator
 * frame, and Form_Load then hides or fills them from workspace parameter 99 (the model).
 * IndicatorChanged refuses the reference-target entry unless workspace parameter 1 is 1. On OK,
 * the output list indices are mapped back to stored values, the indicators are corrected to fit
 * the outputs, and everything is written through WriteBack. The dialog closes only if that write
 * succeeds.
 */
#include "dialogs/frmWiring.h"

#include "sensor/modEnums.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "ui/ChoiceList.h"
#include "ui/LoadParameterCombo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Workspace parameter numbers: the output 2 and output 1 configuration, the square and rectangle
// indicators, and the one IndicatorChanged checks before it allows the reference-target entry.
constexpr short kOut2Config = 90;
constexpr short kOut1Config = 91;
constexpr short kSIndicator = 96;
constexpr short kRIndicator = 97;
constexpr short kRTTmpCmp = 1;

// A short piece of insulated wire in its colour.
QPixmap wirePicture(const QColor& colour) {
    // A 48 by 14 pixel image on a transparent ground: a rounded body 40 pixels wide, then the bare
    // end from x 41 to 47, both centred on y 7.
    QPixmap pixmap(48, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 2.5, 40, 9), 4, 4);
    // The bare end.
    p.setPen(QPen(QColor(184, 115, 51), 2));
    p.drawLine(QPointF(41, 7), QPointF(47, 7));
    return pixmap;
}

// A green status LED of the given size.
QPixmap ledPicture(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(0, 96, 0), 1));
    p.setBrush(QColor(0, 200, 0));
    // Inset by half a pixel so the one-pixel outline falls on whole pixels inside the pixmap.
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return pixmap;
}

QLabel* picture(QWidget* parent, const char* name, const QPixmap& pixmap) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(pixmap);
    // A fixed size keeps the layout from stretching the picture.
    label->setFixedSize(pixmap.size());
    return label;
}

bool isSwitch(int out) {
    // Both outputs' list indices go through this test in CorrectIndicators.
    return out == Out1ConfigOption::SwitchSinkingNPN || out == Out1ConfigOption::SwitchSourcingPNP;
}

} // namespace

frmWiring::frmWiring(QWidget* parent)
    : SettingsDialog(parent, QStringLiteral("frmWiring"), QStringLiteral("Wiring and Indicators")) {
    // BuildDesign must run first because Form_Load fills, renames and hides the widgets it
    // creates.
    BuildDesign();
    Form_Load();
}

void frmWiring::BuildDesign() {
    picBlue = picture(this, "picBlue", wirePicture(QColor(0, 64, 224)));
    lblBlue = NewLabel(this, "lblBlue", QStringLiteral("-DC Voltage/Common"));
    picBrown = picture(this, "picBrown", wirePicture(QColor(139, 69, 19)));
    lblBrown = NewLabel(this, "lblBrown", QStringLiteral("+DC Voltage"));
    picYellow = picture(this, "picYellow", wirePicture(QColor(255, 220, 0)));
    // Left empty here; Form_Load sets the RS-232/RS-485 texts.
    lblYellow = NewLabel(this, "lblYellow", QString());
    picGrey = picture(this, "picGrey", wirePicture(QColor(150, 150, 150)));
    lblGrey = NewLabel(this, "lblGrey", QString());
    picBlack = picture(this, "picBlack", wirePicture(QColor(20, 20, 20)));
    // The black and white rows hold lists instead of labels: these are the two configurable
    // outputs.
    cboOut1Config = NewList(this, "cboOut1Config", QStringLiteral("Output #1"));
    picWhite = picture(this, "picWhite", wirePicture(QColor(255, 255, 255)));
    CboOut2Config = NewList(this, "CboOut2Config", QStringLiteral("Output #2"));
    picGreen = picture(this, "picGreen", wirePicture(QColor(0, 160, 0)));
    lblGreen = NewLabel(this, "lblGreen", QStringLiteral("Output #1 (Current Sourcing)"));
    picOrange = picture(this, "picOrange", wirePicture(QColor(255, 140, 0)));
    lblOrange = NewLabel(this, "lblOrange", QStringLiteral("Output #1 (Current Sinking)"));
    picViolet = picture(this, "picViolet", wirePicture(QColor(138, 43, 226)));
    lblViolet = NewLabel(this, "lblViolet", QStringLiteral("Output #2 (0-10VDC)"));

    fraIndicators = NewFrame(this, "fraIndicators", QStringLiteral("Output Status Indicators"));
    picSquare = picture(fraIndicators, "picSquare", ledPicture(QSize(16, 16)));
    cboSIndicator = NewList(fraIndicators, "cboSIndicator", QStringLiteral("Square Indicator:"));
    picRectangle = picture(fraIndicators, "picRectangle", ledPicture(QSize(10, 22)));
    cboRIndicator = NewList(fraIndicators, "cboRIndicator", QStringLiteral("Rectangle Indicator:"));

    cmdOK = NewButton(this, "cmdOK", QStringLiteral("OK"));
    cndCancel = NewButton(this, "cndCancel", QStringLiteral("Cancel"));

    // "Switch #1" and "Output #1" take turns as the output lists' captions.
    const int outputCaption = QFontMetrics(cboOut1Config->caption()->font())
                                  .horizontalAdvance(QStringLiteral("Switch #1")) +
                              6;
    // The width comes from "Switch #1" plus 6 pixels, so the caption can change in Form_Load
    // without moving the lists.
    AlignCaptions({cboOut1Config, CboOut2Config}, 170, outputCaption);
    AlignCaptions({cboSIndicator, cboRIndicator}, 130);

    // Each row puts a wire picture in column 0 and its text or list in column 1, in the order of
    // the header's rows 1 to 9.
    auto* legend = new QGridLayout;
    const struct {
        QLabel* pic;
        QWidget* beside;
    } rows[] = {
        {picBlue, lblBlue},   {picBrown, lblBrown},      {picYellow, lblYellow},
        {picGrey, lblGrey},   {picBlack, cboOut1Config}, {picWhite, CboOut2Config},
        {picGreen, lblGreen}, {picOrange, lblOrange},    {picViolet, lblViolet},
    };
    int row = 0;
    for (const auto& r : rows) {
        legend->addWidget(r.pic, row, 0, Qt::AlignVCenter);
        legend->addWidget(r.beside, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    }
    // The empty row below the last one takes any spare height, so the rows stay packed at the top.
    legend->setRowStretch(row, 1);

    auto* indicators = new QGridLayout(fraIndicators);
    indicators->addWidget(picSquare, 0, 0, Qt::AlignCenter);
    indicators->addWidget(cboSIndicator, 0, 1);
    indicators->addWidget(picRectangle, 1, 0, Qt::AlignCenter);
    indicators->addWidget(cboRIndicator, 1, 1);
    indicators->setRowStretch(2, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(fraIndicators);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cndCancel);
    right->addLayout(buttons);

    auto* main = new QHBoxLayout(this);
    // The dialog takes its layout's size and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addLayout(legend);
    main->addSpacing(12);
    main->addLayout(right);
    // These are exactly the widgets Form_Load may hide, depending on the model.
    for (QWidget* w : std::initializer_list<QWidget*>{fraIndicators, picBlack, cboOut1Config,
                                                      picWhite, CboOut2Config, picGreen, lblGreen,
                                                      picOrange, lblOrange, picViolet, lblViolet})
        KeepRoomWhenHidden(w);

    // Each indicator list has its own last-accepted index, passed by reference so that
    // IndicatorChanged can both read and update it.
    connect(cboSIndicator, &ChoiceList::SelectionChange, this,
            [this] { IndicatorChanged(cboSIndicator, lastSquare_); });
    connect(cboRIndicator, &ChoiceList::SelectionChange, this,
            [this] { IndicatorChanged(cboRIndicator, lastRectangle_); });
    connect(cmdOK, &QPushButton::clicked, this, &frmWiring::cmdOK_Click);
    // Cancel closes without writing anything.
    connect(cndCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmWiring::Form_Load() {
    StyleForm(true);
    lblYellow->setText(QStringLiteral("RS-232  In/RS-485 B+"));
    lblGrey->setText(QStringLiteral("RS-232 Out/RS-485 A-"));

    // The model number is workspace parameter 99, truncated to short.
    model_ = static_cast<short>(gWorkspaceSetup->Parameter(99));
    serialOnly_ = modModelModule::IsREMOTE(model_);
    const QList<QWidget*> outputRows{picBlack, cboOut1Config, picWhite, CboOut2Config};
    const QList<QWidget*> nineWireRows{picGreen,  lblGreen,  picOrange,
                                       lblOrange, picViolet, lblViolet};
    // Serial-only models show just the four power and serial rows. Returning before the lists are
    // loaded leaves lastSquare_ and lastRectangle_ at -1, and cmdOK_Click accepts without writing.
    if (serialOnly_) {
        fraIndicators->hide();
        for (QWidget* w : outputRows + nineWireRows)
            w->hide();
        return;
    }

    using modComboOption::LoadParameterCombo;
    LoadParameterCombo(cboOut1Config, kOut1Config);
    LoadParameterCombo(CboOut2Config, kOut2Config);
    LoadList(cboSIndicator, kSIndicator);
    LoadList(cboRIndicator, kRIndicator);
    // The loaded selections become the values IndicatorChanged falls back to when it refuses an
    // entry.
    lastSquare_ = cboSIndicator->ListIndex();
    lastRectangle_ = cboRIndicator->ListIndex();

    nineWire_ = modModelModule::Is9Wire(model_);
    if (nineWire_) {
        // Three entries for the values 0, 2 and 3: the analog output is not wired out.
        cboOut1Config->RemoveItem(Out1ConfigOption::Current4To20mA);
        CboOut2Config->RemoveItem(Out2ConfigOption::Voltage0To10V);
        // Stored 0, 2 and 3 show as indices 0, 1 and 2. A stored 1 (the removed entry) also shows
        // as index 0.
        const auto shown = [](double stored) { return stored > 0 ? int(stored) - 1 : 0; };
        cboOut1Config->setListIndex(shown(gWorkspaceSetup->Parameter(kOut1Config)));
        CboOut2Config->setListIndex(shown(gWorkspaceSetup->Parameter(kOut2Config)));
        cboOut1Config->setCaptionText(QStringLiteral("Switch #1"));
        CboOut2Config->setCaptionText(QStringLiteral("Switch #2"));
    } else {
        SelectFromWorkspace(cboOut1Config, kOut1Config);
        SelectFromWorkspace(CboOut2Config, kOut2Config);
        for (QWidget* w : nineWireRows)
            w->hide();
    }
    // Only models with indicators show the frame; its room is kept either way.
    fraIndicators->setVisible(modModelModule::HasIndicators(model_));
}

void frmWiring::IndicatorChanged(ChoiceList* list, int& lastAccepted) {
    // The reference-target indicator needs reference-target compensation.
    if (list->ListIndex() == SIndicatorOption::ReferenceTarget &&
        gWorkspaceSetup->Parameter(kRTTmpCmp) != 1)
        list->setListIndex(lastAccepted);
    lastAccepted = list->ListIndex();
}

void frmWiring::CorrectIndicators(int out1, int out2, int& square, int& rectangle) {
    // Either output set to its analog entry makes the "Analog" indicator valid. For example, out1
    // as a sinking switch, out2 off, square on "Analog" and rectangle on "Switch1": square becomes
    // Switch1 because switch 1 is on, and rectangle becomes Off because there is neither switch 2
    // nor analog.
    const bool analog =
        out1 == Out1ConfigOption::Current4To20mA || out2 == Out2ConfigOption::Voltage0To10V;
    const bool s1 = isSwitch(out1);
    const bool s2 = isSwitch(out2);
    const auto correct = [analog](int& entry, bool switchOn) {
        if (entry == SIndicatorOption::Analog && !analog)
            entry = switchOn ? SIndicatorOption::Switch1 : SIndicatorOption::Off;
        else if (entry == SIndicatorOption::Switch1 && !switchOn)
            entry = analog ? SIndicatorOption::Analog : SIndicatorOption::Off;
    };
    correct(square, s1);
    correct(rectangle, s2); // Switch 2 sits at the same index on the rectangle's list
}

void frmWiring::cmdOK_Click() {
    // Serial-only models load no lists, so there is nothing to write.
    if (serialOnly_) {
        accept();
        return;
    }
    int out1 = cboOut1Config->ListIndex();
    int out2 = CboOut2Config->ListIndex();
    // This reverses the nine-wire shift from Form_Load: index 0 stays 0, and 1 and 2 become stored
    // 2 and 3. Indicators are not corrected on nine-wire models.
    if (nineWire_) {
        if (out1 > 0)
            ++out1;
        if (out2 > 0)
            ++out2;
    } else {
        int square = cboSIndicator->ListIndex();
        int rectangle = cboRIndicator->ListIndex();
        CorrectIndicators(out1, out2, square, rectangle);
        // The corrected entries are put back into the lists because WriteList reads the lists, not
        // these locals.
        cboSIndicator->setListIndex(square);
        cboRIndicator->setListIndex(rectangle);
    }
    // The dialog stays open if WriteBack reports failure, keeping the user's edits.
    const bool written = WriteBack([&] {
        // An index of -1 (nothing selected) is skipped, leaving that parameter unchanged.
        if (out1 >= 0)
            WriteValue(kOut1Config, out1);
        if (out2 >= 0)
            WriteValue(kOut2Config, out2);
        WriteList(cboSIndicator, kSIndicator);
        WriteList(cboRIndicator, kRIndicator);
    });
    if (written)
        accept();
}
