/*
 * Builds a fixed-size dialog with the style's warning icon, a word-wrapped message label and a
 * default OK button that accepts it. SetMessage replaces the placeholder text, and the window is
 * centred, styled and registered at construction.
 */
#include "ui/frmTeachWarning.h"

#include "platform/WindowRegistry.h"
#include "ui/Module1Windows.h"
#include "ui/StdFont.h"
#include "ui/Twips.h"
#include "ui/modSetControlStyles.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

frmTeachWarning::frmTeachWarning(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmTeachWarning"));
    setWindowTitle(QStringLiteral("Teach Warning"));
    Twips::setFixedSize(this, 5595, 2085);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The icon comes from the current style at 32 by 32 pixels, so no image file is needed.
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Picture1->setGeometry(Twips::rect(240, 240, 540, 540));

    Label1 = new QLabel(QStringLiteral("No Message"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(DesignFonts::font(QStringLiteral("MS Sans Serif"), 12));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(Twips::rect(960, 240, 4455, 1095));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips::rect(4560, 1560, 855, 375));
    // Made the default button, so Enter accepts the notice.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Centring and styling run after every child exists, because the style pass walks the form's
    // controls.
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    WindowRegistry::add(this);
}

void frmTeachWarning::SetMessage(const QString& text) {
    Label1->setText(text);
}
