#pragma once
// A small notice window with a picture, a message and OK.
#include <QDialog>

class QLabel;
class QPushButton;

class frmTeachWarning : public QDialog {
    Q_OBJECT
public:
    explicit frmTeachWarning(QWidget* parent = nullptr);
    void SetMessage(const QString& text);

    QLabel* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdOK = nullptr;
};
