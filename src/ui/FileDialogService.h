#pragma once
// Every "open file" and "save file" question of the program goes through here, so windows ask
// for a path the same way and tests answer in place of the user (as the message service does for
// message boxes). The dialog lists files whose extension matches a filter in any letter case
// (files from Windows installations may end in ".GRP" or ".CFG") and asks no overwrite question:
// the caller decides what an existing file means.
#include <QString>
#include <vector>

class QFileDialog;
class QWidget;

namespace FileDialogService {

enum class Mode { Open, Save };

struct Request {
    Mode mode = Mode::Open;
    QString title;
    // "Description (*.ext)|*.ext|..." as Module1::AddDialogFilter builds it.
    QString filter;
    // Without the dot; given to a name chosen without an extension.
    QString defaultSuffix;
    QString startFolder;
    // The name proposed in the dialog; may be empty.
    QString fileName;
};

// Asks for a path; "" when the user cancels. A chosen name without an extension gets the
// default suffix.
QString getPath(const Request& request, QWidget* parent = nullptr);

// `path` with "." and `suffix` appended when its file name has no extension (and a suffix is
// given); "" stays "".
QString withDefaultSuffix(const QString& path, const QString& suffix);

// Answers the requests: the real dialog by default, a script in tests.
class Responder {
public:
    virtual ~Responder() = default;
    // The path chosen, "" for Cancel.
    virtual QString choose(const Request& request, QWidget* parent) = 0;
};

// Installs the responder (not owned); nullptr restores the real dialog.
void setResponder(Responder* responder);
Responder* responder();

// A test responder: records every request and answers from its script, front first; "" (Cancel)
// once the script is empty.
class ScriptedResponder : public Responder {
public:
    std::vector<Request> requests;
    std::vector<QString> answers;
    QString choose(const Request& request, QWidget* parent) override;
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

// The dialog the real responder shows for a request, not yet shown (the caller owns it).
QFileDialog* makeDialog(const Request& request, QWidget* parent = nullptr);

} // namespace FileDialogService
