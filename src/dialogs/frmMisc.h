#pragma once
// The modal "Misc. Features" dialog: the identity of the model and sensor held in the Workspace,
// and three of its settings: the teach push-button (12), RAM refresh (15) and the description.
#include "dialogs/SettingsDialog.h"

class QLineEdit;

class frmMisc : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmMisc(QWidget* parent = nullptr);

    // The longest description: the set-up's description registers hold 32 characters.
    static constexpr int DescriptionLength = 32;
    // A description as one line: control characters (line breaks, tabs, ...) dropped, at most
    // DescriptionLength characters.
    static QString DescriptionLine(const QString& text);

    QGroupBox* fraGeneral = nullptr;
    QLabel* lblProductID = nullptr;
    QLabel* lblHardwareVersion = nullptr;
    QLabel* lblFirmwareVersion = nullptr;
    QLabel* lblSerialNumber = nullptr;
    QLabel* lblCustomer = nullptr;
    QLabel* lblDescription = nullptr;
    QLineEdit* txtDescription = nullptr;
    ChoiceList* cboTeachButton = nullptr;
    ChoiceList* cboRAMRefresh = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    // No tips and no gestures in this dialog.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildDesign();
    void Form_Load();
    void txtDescription_Edited();
    void cmdOK_Click();
};
