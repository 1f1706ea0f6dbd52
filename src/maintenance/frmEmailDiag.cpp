/*
 * Builds a modeless, fixed-size form that shows the connected sensor's identification in read-only
 * boxes and asks who sends it; Submit writes the sensor set-up's configuration into a temporary
 * file. The constructor creates the controls and layout, registers the window, then fills the
 * read-only boxes once from the global set-up, the preferences and the connection description.
 * Each activation checks the connection, and when no sensor is connected the form schedules its
 * own close on the next pass of the event loop. Submit requires only that Sent By is not empty.
 */
#include "maintenance/frmEmailDiag.h"

#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/clsTollvaneINI.h"
#include "ui/Colors.h"
#include "ui/Module1Windows.h"
#include "ui/modSetControlStyles.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Read-only boxes also take no keyboard focus, so Tab moves only through the boxes the user fills
// in.
QLineEdit* makeBox(QWidget* parent, const char* name, bool readOnly) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(220);
    if (readOnly) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    return box;
}

QLabel* makeLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Auto-default is off, so no button becomes the dialog's default and Enter in a box presses
// neither Submit nor Cancel.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmEmailDiag::frmEmailDiag(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEmailDiag"));
    setWindowTitle(QStringLiteral("Send SENSOR configuration to Dravo"));
    // Fixed border, no close, minimise or maximise box; a tool of its owner's, not in the task
    // bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    BuildDesign();
    WindowRegistry::add(this);
    Form_Load();
}

// Every control is created before the layout table below refers to it. The Connection Type row
// holds a layout of the two radio buttons instead of a single widget, which is why each table
// entry carries either a field or a layout.
void frmEmailDiag::BuildDesign() {
    txtSentBy = makeBox(this, "txtSentBy", false);
    txtCompany = makeBox(this, "txtCompany", false);
    txtSerial = makeBox(this, "txtSerial", false);
    optionType[0] = new QRadioButton(QStringLiteral("RS-232"), this);
    optionType[0]->setObjectName(QStringLiteral("optionType(0)"));
    optionType[1] = new QRadioButton(QStringLiteral("RS-485"), this);
    optionType[1]->setObjectName(QStringLiteral("optionType(1)"));
    // The group gives the two radio buttons the ids 0 and 1; neither is checked at start.
    auto* types = new QButtonGroup(this);
    types->addButton(optionType[0], 0);
    types->addButton(optionType[1], 1);
    txtAdditional = new QPlainTextEdit(this);
    txtAdditional->setObjectName(QStringLiteral("txtAdditional"));
    txtAdditional->setFixedHeight(70);
    txtVersion = makeBox(this, "txtVersion", true);
    txtModel = makeBox(this, "txtModel", true);
    txtHardware = makeBox(this, "txtHardware", true);
    txtFirmware = makeBox(this, "txtFirmware", true);
    txtNetworkAddress = makeBox(this, "txtNetworkAddress", true);
    txtConnectInfo = makeBox(this, "txtConnectInfo", true);
    cmdSubmit = makeButton(this, "cmdSubmit", "Submit");
    cmdCancel = makeButton(this, "cmdCancel", "Cancel");

    auto* grid = new QGridLayout;
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(optionType[0]);
    typeRow->addWidget(optionType[1]);
    typeRow->addStretch();
    const struct {
        const char* name;
        const char* caption;
        QWidget* field;
        QLayout* fields;
    } rows[] = {
        {"lblSentBy", "* Sent By:", txtSentBy, nullptr},
        {"lblCompany", "Company:", txtCompany, nullptr},
        {"lblSerial", "Sensor Serial Number:", txtSerial, nullptr},
        {"lblType", "Connection Type:", nullptr, typeRow},
        {"lblAdditional", "Additional Info:", txtAdditional, nullptr},
        {"lblVersion", "Brennomat:", txtVersion, nullptr},
        {"lblModel", "Sensor Model:", txtModel, nullptr},
        {"lblHardware", "Hardware Version:", txtHardware, nullptr},
        {"lblFirmware", "Firmware Version:", txtFirmware, nullptr},
        {"lblNetworkAddress", "Network Address:", txtNetworkAddress, nullptr},
        {"lblConnectInfo", "Connection:", txtConnectInfo, nullptr},
    };
    int row = 0;
    for (const auto& r : rows) {
        QLabel* label = makeLabel(this, r.name, r.caption);
        // Only the multi-line Additional Info box is taller than its label, so that one label sits
        // at the top of its row instead of filling the cell.
        grid->addWidget(label, row, 0, r.field == txtAdditional ? Qt::AlignTop : Qt::Alignment());
        if (r.field)
            grid->addWidget(r.field, row, 1);
        else
            grid->addLayout(r.fields, row, 1);
        ++row;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makeLabel(this, "lblRequired", "* Required"));
    buttons->addStretch();
    buttons->addWidget(cmdSubmit);
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    // The window takes the size its layout needs and cannot be resized, in keeping with its fixed
    // border.
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addLayout(grid);
    main->addLayout(buttons);

    connect(cmdSubmit, &QPushButton::clicked, this, &frmEmailDiag::cmdSubmit_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEmailDiag::cmdCancel_Click);
}

void frmEmailDiag::Form_Load() {
    // The form is sized first, so the centring uses its final size.
    adjustSize();
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    // Read-only boxes get the button-face background after the general control styles are applied,
    // which sets them apart from the boxes the user types in.
    for (QLineEdit* box :
         {txtVersion, txtModel, txtHardware, txtFirmware, txtNetworkAddress, txtConnectInfo}) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base,
                     Colors::fromColorRef(Colors::systemColorCode(Colors::ButtonFace)));
        box->setPalette(pal);
    }

    txtVersion->setText(QStringLiteral("Version %1.%2.%3")
                            .arg(BRENNOMAT_VERSION_MAJOR)
                            .arg(BRENNOMAT_VERSION_MINOR)
                            .arg(BRENNOMAT_VERSION_PATCH));
    // Without a set-up object, the model, hardware and firmware boxes stay empty.
    if (gSensorSetup) {
        // The value is rounded half to even and used as an index into the model names only when it
        // falls inside the list. For example, 2.5 rounds to 2, while -1 or a value at or past the
        // list's size leaves the box empty.
        const double model = Numbers::roundHalfEven(gSensorSetup->Parameter(99));
        if (model >= 0 && model < gModelNames.size())
            txtModel->setText(gModelNames.at(int(model)));
        txtHardware->setText(Numbers::shortestText(gSensorSetup->Parameter(100)));
        txtFirmware->setText(Numbers::shortestText(gSensorSetup->Parameter(98)));
    }
    if (gPreferences)
        txtNetworkAddress->setText(
            QString::number(gPreferences->IntParameter(Pref::CommunicationsNetAddress)));
    txtConnectInfo->setText(gConnectionDescription);
}

// The base class handles the event first, so Form_Activate runs with the window already active;
// the base class's result is returned unchanged.
bool frmEmailDiag::event(QEvent* e) {
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

// With no set-up object the form counts as not connected and also closes. closing_ stops later
// activations from scheduling the close again before it happens.
void frmEmailDiag::Form_Activate() {
    if (closing_ || (gSensorSetup && gSensorSetup->SensorConnected()))
        return;
    // Closed once the activation has been handled, not inside it.
    closing_ = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

void frmEmailDiag::cmdSubmit_Click() {
    // Only an empty Sent By is refused; a box holding just a space passes.
    if (txtSentBy->text().isEmpty()) {
        MessageService::plainMessageBox(QStringLiteral("Sent By is a Required Field"));
        return;
    }
    // Without a set-up object, Submit does nothing more after the check.
    if (!gSensorSetup)
        return;
    const QString path = Module1::TempBinFileName();
    // Written whole or not at all; a second dump in the same second replaces the first.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        // Owner-only read and write are requested before any content is written.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        gSensorSetup->WriteBinConfig(file);
        // When open fails, nothing is written and commit is not tried; either failure gives one
        // warning that names the path.
        ok = file.commit();
    }
    if (!ok)
        Module1::ShowWarning(BoxError, windowTitle(),
                             QStringLiteral("Error writing file: ") + path);
}

// Cancel is the only way to close the form, because it has no close box.
void frmEmailDiag::cmdCancel_Click() {
    close();
}
