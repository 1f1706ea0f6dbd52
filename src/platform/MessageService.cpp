/*
 * Sends every box through one Responder: the installed one, or a built-in one that prints caption
 * and text to stderr. plainMessageBox fills a plain request, falling back to the program title as
 * caption. The Module1 routines fill program-box requests and store the answer to a question in
 * gAnswer. defaultButtonOf picks a plain box's default, used by the stderr responder and by
 * RecordingResponder once its script runs out.
 */
#include "platform/MessageService.h"

#include <cstdio>

// Starts false and is written only by showProgramBox after a question-type box.
bool gAnswer = false;

namespace MessageService {

namespace {

class StderrResponder : public Responder {
public:
    bool showBox(const Request& r) override {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(r.caption), qPrintable(r.text));
        // False reads as No for question boxes; other box types ignore it.
        return false;
    }
    PlainResult showPlain(const Request& r) override {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(r.caption), qPrintable(r.text));
        if (r.defaultButton)
            return defaultButtonOf(r);
        // Kept from before boxes had a default: a box without one is answered as ever.
        return r.buttons == PlainButtons::RetryCancel ? PlainResult::Cancel : defaultButtonOf(r);
    }
};

StderrResponder gStderrResponder;
// Null selects the stderr responder; the pointer is not owned.
Responder* gResponder = nullptr;

} // namespace

void setResponder(Responder* r) {
    gResponder = r;
}
Responder* responder() {
    return gResponder ? gResponder : &gStderrResponder;
}

// Examples: YesNoCancel with default No gives No, while Ok with default Cancel gives Ok because
// that box has no Cancel. Ok and OkCancel both fall back to Ok.
PlainResult defaultButtonOf(const Request& request) {
    auto first = [&] {
        switch (request.buttons) {
        case PlainButtons::YesNo:
        case PlainButtons::YesNoCancel:
            return PlainResult::Yes;
        case PlainButtons::RetryCancel:
            return PlainResult::Retry;
        default:
            return PlainResult::Ok;
        }
    };
    if (!request.defaultButton)
        return first();
    const PlainResult d = *request.defaultButton;
    bool offered = false;
    switch (request.buttons) {
    case PlainButtons::Ok:
        offered = d == PlainResult::Ok;
        break;
    case PlainButtons::OkCancel:
        offered = d == PlainResult::Ok || d == PlainResult::Cancel;
        break;
    case PlainButtons::YesNo:
        offered = d == PlainResult::Yes || d == PlainResult::No;
        break;
    case PlainButtons::YesNoCancel:
        offered = d == PlainResult::Yes || d == PlainResult::No || d == PlainResult::Cancel;
        break;
    case PlainButtons::RetryCancel:
        offered = d == PlainResult::Retry || d == PlainResult::Cancel;
        break;
    }
    return offered ? d : first();
}

QString programTitle() {
    return QStringLiteral("Brennomat");
}

PlainResult plainMessageBox(const QString& text, PlainButtons buttons, PlainIcon icon,
                            const QString& caption, std::optional<PlainResult> defaultButton) {
    Request r;
    r.kind = BoxKind::Plain;
    r.caption = caption.isEmpty() ? programTitle() : caption;
    r.text = text;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return responder()->showPlain(r);
}

// Records each request and runs onShow before answering. Only question types use up scripted
// answers, so info and warning boxes leave the script for later questions.
bool RecordingResponder::showBox(const Request& request) {
    requests.push_back(request);
    if (onShow)
        onShow(request);
    if (request.boxType != BoxQuestion && request.boxType != BoxWarningQuestion)
        return false;
    if (!answers.empty()) {
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    return defaultAnswer;
}

PlainResult RecordingResponder::showPlain(const Request& request) {
    requests.push_back(request);
    if (onShow)
        onShow(request);
    // Plain boxes read their own script, separate from the question answers.
    if (!plainAnswers.empty()) {
        const PlainResult a = plainAnswers.front();
        plainAnswers.erase(plainAnswers.begin());
        return a;
    }
    return defaultButtonOf(request);
}

QStringList RecordingResponder::texts() const {
    QStringList out;
    for (const auto& r : requests)
        out << r.text;
    return out;
}

} // namespace MessageService

namespace Module1 {

static void showProgramBox(MessageService::BoxKind kind, short type, const QString& caption,
                           const QString& text) {
    MessageService::Request r;
    r.kind = kind;
    r.boxType = type;
    r.caption = caption;
    r.text = text;
    const bool answer = MessageService::responder()->showBox(r);
    // Only questions leave an answer; the other types keep gAnswer as it was.
    if (type == BoxQuestion || type == BoxWarningQuestion)
        gAnswer = answer;
}

void ShowWarning(short BoxType, const QString& CaptionText, const QString& Text2Display) {
    showProgramBox(MessageService::BoxKind::Small, BoxType, CaptionText, Text2Display);
}

void ShowBigWarning(short BoxType, const QString& CaptionText, const QString& Text2Display) {
    showProgramBox(MessageService::BoxKind::Big, BoxType, CaptionText, Text2Display);
}

} // namespace Module1
