/*
 * Routes every path question through one replaceable responder. getPath asks the installed
 * responder, or the built-in dialog responder when none is set, and then adds the request's
 * default suffix to the answer. The dialog responder builds its QFileDialog with makeDialog, runs
 * it modally and deletes it afterwards. ScriptedResponder replays queued answers and keeps each
 * request for tests to inspect.
 */
#include "ui/FileDialogService.h"

#include "ui/Module1Windows.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace FileDialogService {
namespace {

class DialogResponder : public Responder {
public:
    QString choose(const Request& request, QWidget* parent) override {
        // The QPointer notices if the dialog is destroyed during exec's event loop, for instance
        // together with its parent. In that case the answer is "" and nothing is deleted twice.
        QPointer<QFileDialog> dialog = makeDialog(request, parent);
        const bool accepted = dialog->exec() == QDialog::Accepted;
        if (!dialog)
            return {};
        const QString path = accepted ? dialog->selectedFiles().value(0) : QString();
        delete dialog.data();
        return path;
    }
};

DialogResponder realDialog;
// Null means no override; responder() then falls back to the file-local dialog responder, which
// lives for the whole program.
Responder* current = nullptr;

} // namespace

void setResponder(Responder* r) {
    current = r;
}

Responder* responder() {
    return current ? current : &realDialog;
}

// Only the file-name part is checked: "/data/run" with "grp" gives "/data/run.grp", while
// "/data/run.cfg", "/data/.x" and "/data/" stay unchanged.
QString withDefaultSuffix(const QString& path, const QString& suffix) {
    if (path.isEmpty() || suffix.isEmpty())
        return path;
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString getPath(const Request& request, QWidget* parent) {
    // The suffix is added after the responder answers, so scripted answers get it too, and a
    // Cancel ("") stays "".
    return withDefaultSuffix(responder()->choose(request, parent), request.defaultSuffix);
}

QString ScriptedResponder::choose(const Request& request, QWidget*) {
    requests.push_back(request);
    if (answers.empty())
        return {};
    const QString answer = answers.front();
    // Answers are used up front first, so a script of two answers serves exactly two requests and
    // then cancels.
    answers.erase(answers.begin());
    return answer;
}

QFileDialog* makeDialog(const Request& request, QWidget* parent) {
    auto* dialog = new QFileDialog(parent, request.title);
    dialog->setObjectName(QStringLiteral("FileDialog"));
    // Qt's own dialog: its filters ignore letter case, and it looks the same everywhere.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    // Save mode allows names that do not exist yet, while Open mode accepts only existing files.
    if (request.mode == Mode::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    const QStringList filters = Module1::DialogNameFilters(request.filter);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    dialog->setDefaultSuffix(request.defaultSuffix);
    // A start folder that does not exist is left unset rather than passed to the dialog.
    if (!request.startFolder.isEmpty() && QDir(request.startFolder).exists())
        dialog->setDirectory(request.startFolder);
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);
    return dialog;
}

} // namespace FileDialogService
