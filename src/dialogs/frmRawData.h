#pragma once
// "Raw EEPROM Data": the first 256 bytes of the Workspace's register image in hexadecimal, as
// its current values would be packed into the registers. A viewer: it changes nothing.
#include <QDialog>

class QTableWidget;
class QPushButton;

class frmRawData : public QDialog {
    Q_OBJECT
public:
    explicit frmRawData(QWidget* parent = nullptr);
    ~frmRawData() override;

    static constexpr int ByteCount = 256;

    QTableWidget* grdRawData = nullptr;
    QPushButton* cmdOK = nullptr;
};
