/*
 * Builds the notes dialog in code and runs it modally through Module1::ShowEdit. The text starts
 * read-only and is filled from gFileNotes on first activation, with CR LF turned into LF. Edit
 * makes the text writable and sends the key sequence ^{END} once the text has focus. Ok turns LF
 * back into CR LF, flags the notes dirty in gFileSetup when they changed, stores them and sets
 * gAnswer. The pointer shape is saved and tips added at construction, then restored and removed
 * once in done, and NotesTextEdit strips reserved characters from every input path.
 */
#include "ui/frmEdit.h"

#include "platform/MessageService.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "ui/MSendInput.h"
#include "ui/Module1Windows.h"
#include "ui/PrintService.h"
#include "ui/ScreenPointer.h"
#include "ui/StdFont.h"
#include "ui/Twips.h"
#include "ui/modSetControlStyles.h"

#include <QApplication>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kReserved = QStringLiteral("`~|");
const QString kReadOnly = QStringLiteral(" - READ-ONLY");
const QString kEditing = QStringLiteral(" - EDITING");

// The notes text: typed, pasted and dropped text all pass the reserved-character filter.
class NotesTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const QString text = e->text();
        // Example: typing "~" leaves an empty kept text and the key is swallowed, while a key text
        // "a|" goes on as "a" in a rebuilt event with the same key and modifiers.
        if (!text.isEmpty() && frmEdit::FilterReserved(text) != text) {
            const QString kept = frmEdit::FilterReserved(text);
            if (kept.isEmpty()) {
                // Accepted so the key does not travel on to the dialog.
                e->accept();
                return;
            }
            QKeyEvent filtered(e->type(), e->key(), e->modifiers(), kept, e->isAutoRepeat(),
                               static_cast<ushort>(e->count()));
            QPlainTextEdit::keyPressEvent(&filtered);
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

    void inputMethodEvent(QInputMethodEvent* e) override {
        const QString commit = e->commitString();
        if (frmEdit::FilterReserved(commit) == commit) {
            QPlainTextEdit::inputMethodEvent(e);
            return;
        }
        // The preedit text and attributes are kept; only the committed part is filtered, and it
        // uses the same replacement range.
        QInputMethodEvent filtered(e->preeditString(), e->attributes());
        filtered.setCommitString(frmEdit::FilterReserved(commit), e->replacementStart(),
                                 e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&filtered);
    }

    void insertFromMimeData(const QMimeData* source) override {
        if (!source || !source->hasText())
            return;
        // Paste and drop both come through insertFromMimeData, so both are filtered; data without
        // text inserts nothing.
        insertPlainText(frmEdit::FilterReserved(source->text()));
    }
};

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, int left) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(Twips::rect(left, 7200, 855, 375));
    return b;
}

} // namespace

QString frmEdit::FilterReserved(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Example: "a`b~c|" gives "abc".
    for (const QChar c : text)
        if (!kReserved.contains(c))
            out += c;
    return out;
}

frmEdit::frmEdit(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmEdit"));
    setModal(true);
    Twips::setFixedSize(this, 12240, 7665);

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setBackgroundRole(QPalette::Base);
    Picture1->setAutoFillBackground(true);
    Picture1->setGeometry(Twips::rect(120, 1080, 12000, 6045));

    Text1 = new NotesTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setFont(DesignFonts::font(QStringLiteral("Courier New"), 9));
    Text1->setGeometry(Twips::rect(360, 1320, 11475, 5415));
    // The dialog watches Text1 so that it sees FocusIn and can send the pending keys.
    Text1->installEventFilter(this);

    Picture2 = new QLabel(QStringLiteral("Brennomat"), this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setFont(DesignFonts::font(QStringLiteral("MS Sans Serif"), 12, true, true));
    Picture2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Picture2->setGeometry(Twips::rect(10560, 120, 1500, 375));

    cmdPrint = makeButton(this, "cmdPrint", "Print", 120);
    // Edit and Ok sit in the same place; the constructor and StartInEditMode each show only one of
    // them.
    cmdEdit = makeButton(this, "cmdEdit", "Edit", 10200);
    cmdOk = makeButton(this, "cmdOk", "Ok", 10200);
    cmdCancel = makeButton(this, "cmdCancel", "Cancel", 11160);
    connect(cmdPrint, &QPushButton::clicked, this, &frmEdit::cmdPrint_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmEdit::cmdEdit_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmEdit::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEdit::reject);

    // Load.
    Module1::CenterForm(this);
    // The styling and tip passes walk the children, so they run only after every control exists.
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
    // The current pointer shape is saved here and put back in done.
    SafeMousePointer = ScreenPointer::MousePointer();
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    cmdEdit->show();
    cmdOk->hide();
    // Read-only, with Edit showing, is the default; StartInEditMode may change this before exec.
    Text1->setReadOnly(true);
    WindowRegistry::add(this);
}

void frmEdit::StartInEditMode() {
    Text1->setReadOnly(false);
    cmdEdit->hide();
    cmdOk->show();
    setWindowTitle(CaptionText + kEditing);
}

bool frmEdit::event(QEvent* e) {
    // Once done has run, activation no longer rewrites the title or shows Cancel.
    if (e->type() == QEvent::WindowActivate && !unloaded_)
        Form_Activate();
    return QDialog::event(e);
}

void frmEdit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Showing also runs the activation work; filled_ stops a second call from reloading the text.
    Form_Activate();
}

void frmEdit::Form_Activate() {
    // Edit is hidden only in edit mode, so the title suffix follows the buttons.
    setWindowTitle(CaptionText + (cmdEdit->isHidden() ? kEditing : kReadOnly));
    // Filled once: a later activation (after a message box, say) must not throw away what the
    // user has typed.
    if (!filled_) {
        QString notes = gFileNotes;
        // Example: "a\r\nb" becomes "a\nb" in the editor, and cmdOk_Click turns it back.
        notes.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        Text1->setPlainText(notes);
        filled_ = true;
    }
    cmdCancel->show();
}

void frmEdit::cmdEdit_Click() {
    StartInEditMode();
    pendingKeys_ = QStringLiteral("^{END}");
    Text1->setFocus();
    // Already focused: nothing will announce it, so send the keys now.
    if (Text1->hasFocus() && !pendingKeys_.isEmpty()) {
        MSendInput::SendKeySequence(pendingKeys_, false);
        pendingKeys_.clear();
    }
}

bool frmEdit::eventFilter(QObject* watched, QEvent* e) {
    // The queued keys are sent on the first focus after Edit, then cleared so later focus changes
    // send nothing.
    if (watched == Text1 && e->type() == QEvent::FocusIn && !pendingKeys_.isEmpty()) {
        MSendInput::SendKeySequence(pendingKeys_, false);
        pendingKeys_.clear();
    }
    return QDialog::eventFilter(watched, e);
}

void frmEdit::cmdOk_Click() {
    // The notes are lines joined with CR LF.
    QString text = Text1->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // The comparison uses the converted text, so unchanged notes that were stored with CR LF
    // compare equal.
    if (gFileSetup)
        gFileSetup->FileNotesDirty(text != gFileNotes);
    // gAnswer is set before done, so the caller of ShowEdit can read it after exec returns.
    gAnswer = true;
    gFileNotes = text;
    done(QDialog::Accepted);
}

void frmEdit::reject() {
    // Cancel and Escape come here; gFileNotes is left untouched.
    gAnswer = false;
    QDialog::reject();
}

void frmEdit::cmdPrint_Click() {
    // Prints the current text, edits included, under the window title.
    PrintService::PrintTitleAndText(QStringLiteral("Courier New"), windowTitle(),
                                    Text1->toPlainText());
}

void frmEdit::mousePressEvent(QMouseEvent* e) {
    // A right click rebuilds the balloon tips; AddFormToolTips removes the old set first.
    if (e->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(e);
}

void frmEdit::done(int result) {
    // done can be reached more than once, but the pointer restore and tip removal happen only
    // once.
    if (!unloaded_) {
        unloaded_ = true;
        ScreenPointer::SetMousePointer(SafeMousePointer);
        modSetControlStyles::RemoveFormToolTips(this);
    }
    QDialog::done(result);
}

namespace Module1 {

void ShowEdit(const QString& CaptionText, bool StartInEditMode) {
    // The owner is the active modal window if there is one, else the active window, so the editor
    // is parented above the window that opened it.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QPointer<frmEdit> editor = new frmEdit(owner);
    // Set before StartInEditMode, which puts it in the title.
    editor->CaptionText = CaptionText;
    if (StartInEditMode)
        editor->StartInEditMode();
    editor->exec();
    // If the dialog was deleted while exec ran, data() is null and the delete does nothing.
    delete editor.data();
}

} // namespace Module1
