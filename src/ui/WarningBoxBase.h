#pragma once
// What the small and the large message box share: the type's icon and buttons, the answer of a
// question, printing, and keeping the screen's mouse pointer while the box is shown.
#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class WarningBoxBase : public QDialog {
    Q_OBJECT
public:
    // Set by the opening routine before the box is shown.
    QString CaptionText;
    QString Text2Display;
    short BoxType = 0;
    // The screen's mouse pointer when the box was loaded; put back when it unloads.
    short SafeMousePointer = 0;

    // The answer of a question box: true after Yes, false after No or a close.
    bool Answer() const { return answer_; }

    QPlainTextEdit* Text1 = nullptr;
    QFrame* Picture1 = nullptr;
    QLabel* Picture2 = nullptr;
    QLabel* PicInfo = nullptr;
    QLabel* PicWarning = nullptr;
    QLabel* picChoice = nullptr;
    QLabel* picError = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QPushButton* cmdOK = nullptr;
    QTimer* Timer1 = nullptr; // the small box only

    void done(int result) override;
    void reject() override;

    // Places and sizes in twips.
    struct Design {
        const char* name;
        int width, height;
        int textLeft, textTop, textWidth, textHeight;
        const char* fontName;
        double fontSize;
        bool fontBold;
        int panelLeft, panelTop, panelWidth, panelHeight;
        int logoLeft, logoTop;
        int buttonRow, printLeft, yesLeft, noOkLeft;
        bool timer;
    };

protected:
    WarningBoxBase(const Design& design, QWidget* parent);

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Form_Activate();
    void cmdYes_Click();
    void cmdNo_Click();
    void cmdPrint_Click();
    bool isQuestion() const;

    QString fontName_;
    bool answer_ = false;
    bool unloaded_ = false;
};
