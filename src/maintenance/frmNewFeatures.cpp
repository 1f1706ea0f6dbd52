/*
 * A modal question box about the notes of this version. OK opens the data folder's "whatsnew.html"
 * through the shell when that file exists, then accepts. Cancel rejects. Each click on the check
 * box stores at once, in the start-up preference, the opposite of its checked state, so the choice
 * holds even when the dialog is then cancelled.
 */
#include "maintenance/frmNewFeatures.h"

#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/WindowRegistry.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/Module2.h"
#include "services/clsTollvaneINI.h"
#include "ui/Module1Windows.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmNewFeatures::frmNewFeatures(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNewFeatures"));
    setWindowTitle(MessageService::programTitle() + QStringLiteral(" - New Features"));
    setModal(true);
    lblQuestion =
        new QLabel(QStringLiteral("Do you wish to view the New Features in this version?"), this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    chkDontDisplay = new QCheckBox(QStringLiteral("Don't Display at Startup"), this);
    chkDontDisplay->setObjectName(QStringLiteral("chkDontDisplay"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkDontDisplay);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addWidget(lblQuestion);
    main->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmNewFeatures::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkDontDisplay, &QCheckBox::clicked, this, &frmNewFeatures::chkDontDisplay_Click);
    // The layout's fixed-size constraint sets the size in adjustSize, and CenterForm must come
    // after it to center the final size rather than the default one.
    WindowRegistry::add(this);
    adjustSize();
    Module1::CenterForm(this);
    modSetControlStyles::SetControlStyles(this);
}

// Checked stores false (do not show), unchecked stores true. Without the preferences object the
// click changes nothing lasting.
void frmNewFeatures::chkDontDisplay_Click() {
    if (gPreferences)
        gPreferences->BoolParameter(Pref::SystemShowNewFeatures, !chkDontDisplay->isChecked());
}

// When the page is missing there is no message, and the dialog still closes as accepted.
void frmNewFeatures::cmdOK_Click() {
    const QString page = Paths::dataFile(QStringLiteral("whatsnew.html"));
    if (Module1::FileExists(page))
        Module2::ShellOpen(page);
    accept();
}
