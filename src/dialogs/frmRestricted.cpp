/*
 * Shows three calibration values from the sensor setup, gSensorSetup rather than the Workspace:
 * voltage (parameter 104), current (105) and distance (92). Each value is formatted with
 * Numbers::shortestText and read once, at construction, and it is not refreshed while the dialog
 * is open. OK only closes the dialog, and nothing is written. The window registers on construction
 * and unregisters in the destructor.
 */
#include "dialogs/frmRestricted.h"

#include "platform/Numbers.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "ui/Module1Windows.h"
#include "ui/modSetControlStyles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmRestricted::frmRestricted(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRestricted"));
    setWindowTitle(QStringLiteral("Restricted"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* grid = new QGridLayout;
    const struct {
        QLabel** value;
        const char* name;
        const char* caption;
        short parameter;
    } rows[] = {
        {&lblCalVoltage, "lblCalVoltage", "Voltage Calibration:", 104},
        {&lblCalCurrent, "lblCalCurrent", "Current Calibration:", 105},
        {&lblCalDistance, "lblCalDistance", "Distance Calibration:", 92},
    };
    int row = 0;
    for (const auto& r : rows) {
        auto* caption = new QLabel(QString::fromLatin1(r.caption), this);
        // Each caption's object name is the value label's name with "Caption" appended.
        caption->setObjectName(QString::fromLatin1(r.name) + QStringLiteral("Caption"));
        *r.value = new QLabel(Numbers::shortestText(gSensorSetup->Parameter(r.parameter)), this);
        (*r.value)->setObjectName(QString::fromLatin1(r.name));
        (*r.value)->setMinimumWidth(60);
        grid->addWidget(caption, row, 0);
        grid->addWidget(*r.value, row, 1);
        ++row;
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addLayout(grid);
    main->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Registered here, removed in the destructor.
    WindowRegistry::add(this);
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
}

frmRestricted::~frmRestricted() {
    WindowRegistry::remove(this);
}
