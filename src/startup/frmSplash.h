#pragma once
// The splash window shown while the program starts; also the About box, where its Close
// button is visible. Borderless, 500 x 437 pixels, centred, filled by the program's picture.
#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Makes the Close button visible (for the About box).
    void ShowCloseButton();

    // The text of the version label: "Version <major>.<minor>.<revision>".
    static QString VersionText();
    // The picture of the window (500 x 436 pixels), drawn here.
    static QPixmap Picture();

    QLabel* imgSplash = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void Form_Load();
    void cmdClose_Click();
};
