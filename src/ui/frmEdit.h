#pragma once
// The notes editor: shows a set-up file's notes (gFileNotes), read-only until Edit is pressed.
// Ok hands the text back through gFileNotes and marks the File set-up's notes changed when they
// differ; Cancel (or closing the window) keeps everything as it was. The characters "`", "~" and
// "|" are reserved by the set-up file's notes encoding: typed, pasted or dropped, they never
// reach the text.
#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmEdit(QWidget* parent = nullptr);

    QString CaptionText;
    short SafeMousePointer = 0;

    // Editable text, Ok in place of Edit, the title ending " - EDITING".
    void StartInEditMode();

    // The reserved characters removed from a text.
    static QString FilterReserved(const QString& text);

    QPlainTextEdit* Text1 = nullptr;
    QFrame* Picture1 = nullptr;
    QLabel* Picture2 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void done(int result) override;
    void reject() override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Activate();
    void cmdEdit_Click();
    void cmdOk_Click();
    void cmdPrint_Click();

    QString pendingKeys_;
    bool filled_ = false;
    bool unloaded_ = false;
};

namespace Module1 {
// Opens the notes editor modally with the caption (callers pass "File Notes - " and the file's
// name); returns when it has closed. gAnswer tells Ok (true) from Cancel.
void ShowEdit(const QString& CaptionText, bool StartInEditMode = false);
} // namespace Module1
