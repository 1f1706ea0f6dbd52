#pragma once
// Every message box of the program goes through here: the program's own boxes (small and
// large) and the "plain system message boxes". The core only knows this interface; the UI
// installs the real dialogs and tests install a scripted, recording responder.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The type of one of the program's own boxes.
enum WarningBoxType : short {
    BoxInfo = 1,
    BoxWarning = 2,
    BoxQuestion = 3,
    BoxError = 4,
    BoxWarningQuestion = 5,
    BoxTimedInfo = 6,
};

// The answer of the last question box (Yes = true, No = false).
extern bool gAnswer;

namespace MessageService {

enum class BoxKind {
    Small, // frmWarningError
    Big,   // frmBigWarningError
    Plain, // a plain system message box
};

// Icons and buttons of a plain system message box.
enum class PlainIcon { None, Information, Exclamation, Critical, Question };
enum class PlainButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PlainResult { Ok, Cancel, Yes, No, Retry };

struct Request {
    BoxKind kind = BoxKind::Small;
    short boxType = BoxInfo; // program boxes
    QString caption;         // window title ("" = the program's title for plain boxes)
    QString text;
    PlainIcon icon = PlainIcon::None;        // plain boxes
    PlainButtons buttons = PlainButtons::Ok; // plain boxes
    // Plain boxes: the button that Enter presses and that has the focus when the box opens;
    // nullopt for the first button.
    std::optional<PlainResult> defaultButton;
};

// The default button of a plain box: the one the request names when the box has it, else the
// box's first button.
PlainResult defaultButtonOf(const Request& request);

// Shows one box modally and returns when it has closed. For program boxes the return value is
// the answer of a question (ignored otherwise); for plain boxes, the button pressed.
class Responder {
public:
    virtual ~Responder() = default;
    virtual bool showBox(const Request& request) = 0;          // program boxes
    virtual PlainResult showPlain(const Request& request) = 0; // plain boxes
};

// Installs the responder (not owned); nullptr restores the default, which logs to stderr and
// answers No to the program's questions and the default button of a plain box, so a program
// without a UI never blocks.
void setResponder(Responder* responder);
Responder* responder();

// The program's title, used as the caption of plain boxes that pass none.
QString programTitle();

// Opens a plain system message box; `defaultButton` (one of its buttons) is the button Enter
// presses, the first button when none is given.
PlainResult plainMessageBox(const QString& text, PlainButtons buttons = PlainButtons::Ok,
                            PlainIcon icon = PlainIcon::None, const QString& caption = QString(),
                            std::optional<PlainResult> defaultButton = std::nullopt);

// A test responder: records every request and answers from a script (front first); with the
// script empty, questions are answered with `defaultAnswer` and plain boxes with their default
// button.
class RecordingResponder : public Responder {
public:
    std::vector<Request> requests;
    std::vector<bool> answers;             // for questions
    std::vector<PlainResult> plainAnswers; // for plain boxes
    bool defaultAnswer = false;
    std::function<void(const Request&)> onShow; // runs while "shown" (e.g. to test nesting)

    bool showBox(const Request& request) override;
    PlainResult showPlain(const Request& request) override;
    QStringList texts() const;
    void clear() { requests.clear(); }
};

// Installs a responder for the lifetime of the guard and puts the previous one back.
class ScopedResponder {
public:
    explicit ScopedResponder(Responder* r) : previous_(responder()) { setResponder(r); }
    ~ScopedResponder() { setResponder(previous_); }
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

private:
    Responder* previous_;
};

} // namespace MessageService

// The routines every window calls to open the program's boxes.
namespace Module1 {
void ShowWarning(short BoxType, const QString& CaptionText, const QString& Text2Display);
void ShowBigWarning(short BoxType, const QString& CaptionText, const QString& Text2Display);
} // namespace Module1
