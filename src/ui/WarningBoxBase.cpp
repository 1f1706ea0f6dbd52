/*
 * Builds a modal message dialog from a Design of twip positions, and on each activation fits its
 * icon, buttons, title and text to BoxType, CaptionText and Text2Display. Yes and No store the
 * answer here and in gAnswer, and reject counts a question as No. Yes, No, OK, the timer and
 * reject all end in done, which restores the mouse pointer saved at construction once. A timed
 * info box built with a timer hides OK and Print and accepts itself four seconds after its latest
 * activation.
 */
#include "ui/WarningBoxBase.h"

#include "platform/MessageService.h"
#include "platform/WindowRegistry.h"
#include "ui/Module1Windows.h"
#include "ui/PrintService.h"
#include "ui/ScreenPointer.h"
#include "ui/StdFont.h"
#include "ui/Twips.h"
#include "ui/modSetControlStyles.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

// All four icons share one rectangle and start hidden; Form_Activate shows at most one. parent is
// dereferenced for its style, so it cannot be null.
QLabel* makeIcon(QWidget* parent, const char* name, QStyle::StandardPixmap which) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setGeometry(Twips::rect(120, 120, 1875, 750));
    l->hide();
    return l;
}

// Every button is 855 by 375 twips; only its left edge and row come from the caller.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, int left, int top) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(Twips::rect(left, top, 855, 375));
    return b;
}

} // namespace

WarningBoxBase::WarningBoxBase(const Design& d, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      fontName_(QString::fromLatin1(d.fontName)) {
    setObjectName(QString::fromLatin1(d.name));
    setModal(true);
    // Not deleted on close, so Answer() and the public fields stay readable after the box closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    Twips::setFixedSize(this, d.width, d.height);

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setBackgroundRole(QPalette::Base);
    Picture1->setAutoFillBackground(true);
    Picture1->setGeometry(Twips::rect(d.panelLeft, d.panelTop, d.panelWidth, d.panelHeight));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Words longer than the width break anywhere, which lets the horizontal scroll bar stay off.
    Text1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Text1->setFont(DesignFonts::font(fontName_, d.fontSize, d.fontBold));
    Text1->setGeometry(Twips::rect(d.textLeft, d.textTop, d.textWidth, d.textHeight));

    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setText(QStringLiteral("Brennomat"));
    QFont logo = DesignFonts::font(QStringLiteral("MS Sans Serif"), 12, true, true);
    Picture2->setFont(logo);
    Picture2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Picture2->setGeometry(Twips::rect(d.logoLeft, d.logoTop, 1500, 375));

    PicInfo = makeIcon(this, "PicInfo", QStyle::SP_MessageBoxInformation);
    PicWarning = makeIcon(this, "PicWarning", QStyle::SP_MessageBoxWarning);
    picChoice = makeIcon(this, "picChoice", QStyle::SP_MessageBoxQuestion);
    picError = makeIcon(this, "picError", QStyle::SP_MessageBoxCritical);

    cmdPrint = makeButton(this, "cmdPrint", "Print", d.printLeft, d.buttonRow);
    cmdYes = makeButton(this, "cmdYes", "Yes", d.yesLeft, d.buttonRow);
    cmdNo = makeButton(this, "cmdNo", "No", d.noOkLeft, d.buttonRow);
    cmdOK = makeButton(this, "cmdOK", "OK", d.noOkLeft, d.buttonRow);
    cmdYes->hide();
    cmdNo->hide();
    connect(cmdYes, &QPushButton::clicked, this, &WarningBoxBase::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &WarningBoxBase::cmdNo_Click);
    // OK accepts without setting the answer, which keeps its last value (false on a new box).
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(cmdPrint, &QPushButton::clicked, this, &WarningBoxBase::cmdPrint_Click);

    // Without a timer, Timer1 stays null and a BoxTimedInfo box shows no icon but keeps OK.
    if (d.timer) {
        Timer1 = new QTimer(this);
        Timer1->setObjectName(QStringLiteral("Timer1"));
        Timer1->setSingleShot(true);
        Timer1->setInterval(4000);
        connect(Timer1, &QTimer::timeout, this, [this] { done(QDialog::Accepted); });
    }

    // Load: centre, style, and show the arrow in place of a running operation's pointer.
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    // Saved before the arrow is set, so done can put the pointer back.
    SafeMousePointer = ScreenPointer::MousePointer();
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    WindowRegistry::add(this);
}

bool WarningBoxBase::isQuestion() const {
    return BoxType == BoxQuestion || BoxType == BoxWarningQuestion;
}

// Each reactivation re-runs Form_Activate so changed fields show; after done it stops.
bool WarningBoxBase::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !unloaded_)
        Form_Activate();
    return QDialog::event(e);
}

void WarningBoxBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void WarningBoxBase::Form_Activate() {
    setWindowTitle(CaptionText);
    QString text = Text2Display;
    // CR LF becomes one line break so the comparison matches and unchanged text is not reloaded
    // into the editor.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (Text1->toPlainText() != text)
        Text1->setPlainText(text);
    // Stopped on every activation and restarted below only for a timed box, so a box whose type
    // changed stops timing out.
    if (Timer1)
        Timer1->stop();

    QLabel* icon = nullptr;
    switch (BoxType) {
    case BoxInfo:
        icon = PicInfo;
        break;
    case BoxWarning:
    case BoxWarningQuestion:
        icon = PicWarning;
        break;
    case BoxQuestion:
        icon = picChoice;
        break;
    case BoxError:
        icon = picError;
        break;
    case BoxTimedInfo:
        icon = Timer1 ? PicInfo : nullptr;
        break;
    default:
        break;
    }
    for (QLabel* l : {PicInfo, PicWarning, picChoice, picError})
        l->setVisible(l == icon);

    if (isQuestion()) {
        cmdOK->hide();
        cmdYes->show();
        cmdNo->show();
        cmdYes->setDefault(true);
        // Focus goes to Yes only if neither answer button holds it, so a reactivation keeps the
        // user's button.
        if (!cmdYes->hasFocus() && !cmdNo->hasFocus())
            cmdYes->setFocus();
    } else if (BoxType == BoxTimedInfo && Timer1) {
        cmdOK->hide();
        cmdPrint->hide();
        // The time counts from the latest activation.
        Timer1->start();
    } else {
        cmdOK->setDefault(true);
        if (!cmdOK->hasFocus() && !cmdPrint->hasFocus())
            cmdOK->setFocus();
    }
}

// Yes accepts and No rejects, so exec's result agrees with the answer kept here and in gAnswer.
void WarningBoxBase::cmdYes_Click() {
    answer_ = true;
    gAnswer = true;
    done(QDialog::Accepted);
}

void WarningBoxBase::cmdNo_Click() {
    answer_ = false;
    gAnswer = false;
    done(QDialog::Rejected);
}

void WarningBoxBase::reject() {
    // Closed without an answer: a question counts as No.
    if (isQuestion()) {
        answer_ = false;
        gAnswer = false;
    }
    // Escape leads here; a box that is not a question keeps its answer.
    QDialog::reject();
}

// unloaded_ makes the cleanup run once however many paths reach done, and stops event from
// re-running Form_Activate afterwards.
void WarningBoxBase::done(int result) {
    if (!unloaded_) {
        unloaded_ = true;
        if (Timer1)
            Timer1->stop();
        ScreenPointer::SetMousePointer(SafeMousePointer);
    }
    QDialog::done(result);
}

// Prints the title and the editor's text as Form_Activate last set them.
void WarningBoxBase::cmdPrint_Click() {
    // The box stays open whether printing worked or not.
    PrintService::PrintTitleAndText(fontName_, windowTitle(), Text1->toPlainText());
}
