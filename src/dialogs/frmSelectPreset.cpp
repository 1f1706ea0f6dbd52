/*
 * Builds a modal dialog of six radio options in two columns of three, with OK and Cancel, and
 * reports the chosen option's index through the LoadPreset signal when OK is pressed. The
 * constructor fills optPreset in table order, and cmdOK_Click scans that same array, so the table
 * order fixes the preset numbers 0 to 5.
 */
#include "dialogs/frmSelectPreset.h"

#include "platform/WindowRegistry.h"
#include "ui/Module1Windows.h"
#include "ui/Twips.h"
#include "ui/modSetControlStyles.h"

#include <QPushButton>
#include <QRadioButton>

frmSelectPreset::frmSelectPreset(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelectPreset"));
    setWindowTitle(QStringLiteral("Select Gain Profile"));
    setModal(true);
    Twips::setFixedSize(this, DesignWidth, DesignHeight);

    // Captions with their left and top positions in twips. The array index becomes both the
    // control's name suffix and the preset number, so Free Air Lo is 0 and Stilling Tube Hi is 5.
    const struct {
        const char* caption;
        int left, top;
    } options[] = {
        {"Free Air Lo", 120, 120},        {"Free Air Med", 120, 600},
        {"Free Air Hi", 120, 1080},       {"Stilling Tube Lo", 1800, 120},
        {"Stilling Tube Med", 1800, 600}, {"Stilling Tube Hi", 1800, 1080},
    };
    for (int i = 0; i < 6; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(options[i].caption), this);
        option->setObjectName(QStringLiteral("optPreset(%1)").arg(i));
        Twips::place(option, options[i].left, options[i].top, 1680, 375);
        optPreset[size_t(i)] = option;
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Twips::place(cmdOK, 1560, 1560, 975, 375);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Twips::place(cmdCancel, 2640, 1560, 975, 375);
    // With auto-default off, a button that takes focus does not become the one Enter presses.
    for (QPushButton* b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectPreset::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    WindowRegistry::add(this);
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    // None selected: the options may be cleared only while they do not exclude one another.
    for (QRadioButton* option : optPreset) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

// Emits for the first checked option only. With none checked, the dialog still closes accepted,
// but no signal goes out.
void frmSelectPreset::cmdOK_Click() {
    for (int i = 0; i < 6; ++i) {
        if (optPreset[size_t(i)]->isChecked()) {
            Q_EMIT LoadPreset(short(i));
            break;
        }
    }
    accept();
}
