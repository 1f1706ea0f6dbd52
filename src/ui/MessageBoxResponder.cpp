/*
 * Puts the message service's requests on screen as real dialogs. showBox builds the program's
 * large or small warning box over the current owner window, fills in caption, text and box type,
 * runs it modally and returns its Answer. showPlain turns the request's icon and button set into a
 * QMessageBox, picks its Escape and default buttons, shows the default mouse pointer while the box
 * is open, and maps the pressed button back to a PlainResult. installMessageResponder registers a
 * single static instance with the service.
 */
#include "ui/MessageBoxResponder.h"

#include "ui/ScreenPointer.h"
#include "ui/frmBigWarningError.h"
#include "ui/frmWarningError.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

using namespace MessageService;

namespace {

// A box opens over the window the user works in; a box requested while another is shown
// opens over that one (boxes stack).
QWidget* ownerWindow() {
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    // This may be null when no window of the program is active, and the box then opens as a window
    // of its own.
    return QApplication::activeWindow();
}

} // namespace

bool MessageBoxResponder::showBox(const Request& request) {
    // The QPointer becomes null if the box is destroyed while it runs, which the check after exec
    // relies on.
    QPointer<WarningBoxBase> box;
    if (request.kind == BoxKind::Big)
        box = new frmBigWarningError(ownerWindow());
    else
        box = new frmWarningError(ownerWindow());
    box->CaptionText = request.caption;
    box->Text2Display = request.text;
    box->BoxType = request.boxType;
    box->exec();
    if (!box)
        return false; // destroyed with its owner
    const bool answer = box->Answer();
    // The box is deleted here rather than left to its owner, so boxes shown one after another do
    // not pile up as children of the owner window.
    delete box.data();
    return answer;
}

PlainResult MessageBoxResponder::showPlain(const Request& request) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.icon) {
    case PlainIcon::Information:
        icon = QMessageBox::Information;
        break;
    case PlainIcon::Exclamation:
        icon = QMessageBox::Warning;
        break;
    case PlainIcon::Critical:
        icon = QMessageBox::Critical;
        break;
    case PlainIcon::Question:
        icon = QMessageBox::Question;
        break;
    case PlainIcon::None:
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // An Ok-only box has no Cancel button, so Esc answers Ok.
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (request.buttons) {
    case PlainButtons::Ok:
        break;
    case PlainButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case PlainButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::No;
        break;
    case PlainButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case PlainButtons::RetryCancel:
        buttons = QMessageBox::Retry | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    }

    // The current pointer, for example a busy pointer, is kept and restored after the box closes,
    // so the user gets the normal arrow while answering.
    const short kept = ScreenPointer::MousePointer();
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    QPointer<QMessageBox> box =
        new QMessageBox(icon, request.caption, request.text, buttons, ownerWindow());
    box->setObjectName(QStringLiteral("PlainMessageBox"));
    box->setEscapeButton(escape);
    if (request.defaultButton) {
        switch (defaultButtonOf(request)) {
        case PlainResult::Ok:
            box->setDefaultButton(QMessageBox::Ok);
            break;
        case PlainResult::Cancel:
            box->setDefaultButton(QMessageBox::Cancel);
            break;
        case PlainResult::Yes:
            box->setDefaultButton(QMessageBox::Yes);
            break;
        case PlainResult::No:
            box->setDefaultButton(QMessageBox::No);
            break;
        case PlainResult::Retry:
            box->setDefaultButton(QMessageBox::Retry);
            break;
        }
    }
    const int pressed = box->exec();
    // If the box was destroyed during exec, data() is null and deleting null does nothing.
    delete box.data();
    ScreenPointer::SetMousePointer(kept);

    switch (pressed) {
    case QMessageBox::Cancel:
        return PlainResult::Cancel;
    case QMessageBox::Yes:
        return PlainResult::Yes;
    case QMessageBox::No:
        return PlainResult::No;
    case QMessageBox::Retry:
        return PlainResult::Retry;
    // Ok, and any code not listed above, gives Ok.
    default:
        return PlainResult::Ok;
    }
}

void installMessageResponder() {
    // A function-local static is built on the first call and lives to the end of the run, so
    // calling this again registers the same instance.
    static MessageBoxResponder responder;
    MessageService::setResponder(&responder);
}
