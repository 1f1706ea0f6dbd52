#pragma once
// "Brennomat - New Features": asks whether to view the notes of this version. OK opens
// "whatsnew.html" of the program's data folder when there is one; the check box keeps the notice
// from showing at start-up (preference 54). No command opens it yet.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class frmNewFeatures : public QDialog {
    Q_OBJECT
public:
    explicit frmNewFeatures(QWidget* parent = nullptr);

    void cmdOK_Click();
    void chkDontDisplay_Click();

private:
    QLabel* lblQuestion = nullptr;
    QCheckBox* chkDontDisplay = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
