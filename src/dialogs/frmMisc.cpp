/*
 * Builds and runs the Misc. Features dialog. BuildDesign creates the widgets and layouts and
 * connects the editing and button signals, and the constructor then calls Form_Load. Form_Load
 * fills the identity labels and the description from the Workspace setup, and loads the teach and
 * RAM refresh lists. Every edit of the description is cut back to one line of at most
 * DescriptionLength characters, with the cursor kept in place. OK writes the two lists and the
 * description back to the Workspace through WriteBack and closes only on success.
 */
#include "dialogs/frmMisc.h"

#include "platform/Numbers.h"
#include "services/GlobalObjects.h"
#include "ui/ChoiceList.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each identity label shows this until Form_Load replaces it. The model label keeps it when the
// model index has no name.
const QString kUnknown = QStringLiteral("xxxx");
} // namespace

frmMisc::frmMisc(QWidget* parent)
    : SettingsDialog(parent, QStringLiteral("frmMisc"), QStringLiteral("Misc. Features")) {
    BuildDesign();
    Form_Load();
}

QString frmMisc::DescriptionLine(const QString& text) {
    QString line;
    // Only characters in Qt's Other_Control category are dropped. For example, "A\tB" becomes
    // "AB".
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control)
            line += c;
    // The line is cut after the controls are removed, so a pasted string keeps its first 32
    // printable characters.
    return line.left(DescriptionLength);
}

void frmMisc::BuildDesign() {
    fraGeneral = NewFrame(this, "fraGeneral", QStringLiteral("General"));
    auto* general = new QGridLayout(fraGeneral);
    // Each row puts a caption in column 0 and a value label in column 1, and stores that label in
    // the member it points to.
    const struct {
        QLabel** value;
        const char* name;
        const char* captionName;
        const char* caption;
    } rows[] = {
        {&lblProductID, "lblProductID", "hdrProductID", "Sensor Model:"},
        {&lblHardwareVersion, "lblHardwareVersion", "hdrHardwareVersion", "Hardware Version:"},
        {&lblFirmwareVersion, "lblFirmwareVersion", "hdrFirmwareVersion", "Firmware Version:"},
        {&lblSerialNumber, "lblSerialNumber", "hdrSerialNumber", "Serial Number:"},
        {&lblCustomer, "lblCustomer", "hdrCustomer", "Configuration Info:"},
    };
    int row = 0;
    for (const auto& r : rows) {
        general->addWidget(NewLabel(fraGeneral, r.captionName, QString::fromLatin1(r.caption)), row,
                           0);
        *r.value = NewLabel(fraGeneral, r.name, kUnknown);
        general->addWidget(*r.value, row, 1);
        ++row;
    }
    general->setColumnStretch(1, 1);

    lblDescription = NewLabel(this, "lblDescription", QStringLiteral("Parameter Set Description:"));
    txtDescription = new QLineEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    // The minimum width is three quarters of the width of DescriptionLength 'M' characters in the
    // box's font.
    txtDescription->setMinimumWidth(
        QFontMetrics(txtDescription->font()).horizontalAdvance(QString(DescriptionLength, 'M')) *
        3 / 4);
    cboTeachButton = NewList(this, "cboTeachButton", QStringLiteral("Teach:"));
    cboRAMRefresh = NewList(this, "cboRAMRefresh", QStringLiteral("RAM Refresh:"));
    AlignCaptions({cboTeachButton, cboRAMRefresh}, 100);
    cmdOK = NewButton(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("Cancel"));

    auto* main = new QVBoxLayout(this);
    // The fixed size constraint sizes the dialog to its layout and stops it from being resized.
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addWidget(fraGeneral);
    main->addWidget(lblDescription);
    main->addWidget(txtDescription);
    auto* lists = new QHBoxLayout;
    lists->addWidget(cboTeachButton);
    lists->addWidget(cboRAMRefresh);
    lists->addStretch();
    main->addLayout(lists);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    main->addLayout(buttons);

    connect(txtDescription, &QLineEdit::textEdited, this, &frmMisc::txtDescription_Edited);
    connect(cmdOK, &QPushButton::clicked, this, &frmMisc::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmMisc::Form_Load() {
    StyleForm(false); // this dialog has no balloon tips
    // The same parameters, 12 and 15, are written back by cmdOK_Click.
    LoadList(cboTeachButton, 12);
    LoadList(cboRAMRefresh, 15);

    const clsSensor& w = *gWorkspaceSetup;
    lblHardwareVersion->setText(Numbers::shortestText(w.Parameter(100)));
    lblFirmwareVersion->setText(Numbers::shortestText(w.Parameter(98)));
    // Model index m names itself with entry m of the (0-based) model names.
    const double model = w.Parameter(99);
    // The index must be between 0 and 24 and within gModelNames. The cast truncates, so 3.7 names
    // model 3.
    if (model >= 0 && model < 25 && model < gModelNames.size())
        lblProductID->setText(gModelNames.at(static_cast<int>(model)));
    lblSerialNumber->setText(Numbers::shortestText(w.Parameter(102)));
    // This text is not passed through DescriptionLine; only user edits are.
    txtDescription->setText(w.Description());
    lblCustomer->setText(w.Customer());
}

void frmMisc::txtDescription_Edited() {
    // One line of at most the register field's size, typed or pasted.
    const QString text = txtDescription->text();
    const QString line = DescriptionLine(text);
    // Returning when nothing was removed avoids setText, which would move the cursor to the end.
    if (line == text)
        return;
    // Counts the characters dropped before the cursor. For example, with "ab\ncd" and the cursor
    // at 3, the prefix "ab\n" cleans to "ab", so 1 was removed and the cursor moves to 2.
    const int removedBeforeCursor =
        txtDescription->cursorPosition() -
        DescriptionLine(text.left(txtDescription->cursorPosition())).size();
    const int cursor = txtDescription->cursorPosition() - removedBeforeCursor;
    txtDescription->setText(line);
    // The position is clamped because truncation can leave the line shorter than the adjusted
    // cursor.
    txtDescription->setCursorPosition(std::min<int>(cursor, line.size()));
}

void frmMisc::mousePressEvent(QMouseEvent* event) {
    // The press is passed straight to QDialog, so nothing handles it beyond that.
    QDialog::mousePressEvent(event);
}

void frmMisc::cmdOK_Click() {
    // WriteBack runs the lambda to apply the two lists and the description to the Workspace.
    const bool written = WriteBack([this] {
        WriteList(cboTeachButton, 12);
        WriteList(cboRAMRefresh, 15);
        gWorkspaceSetup->Description(txtDescription->text());
    });
    if (written)
        accept();
}
