/*
 * Confirmation dialog that shows a fixed explanation and, on OK, runs Active2Default on a
 * clsSensor of its own. The busy_ counter is raised around the call, and while it is raised
 * repeated OK clicks and every reject path (Cancel, Esc, close) are ignored. On success the dialog
 * accepts. If gModbus reports that another sensor ended the connection, it rejects without a
 * message. Any other failure shows the sensor's error text and leaves the dialog open for a retry.
 */
#include "dialogs/frmActive2Default.h"

#include "platform/MessageService.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "transport/clsModbus.h"
#include "ui/Module1Windows.h"
#include "ui/Twips.h"
#include "ui/modSetControlStyles.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* text, double left) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Both buttons sit on one row, 2160 twips from the top, at 1215 × 375 twips. Only the left
    // edge varies.
    Twips::place(b, left, 2160, 1215, 375);
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmActive2Default::frmActive2Default(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmActive2Default"));
    setWindowTitle(QStringLiteral("Set Custom Parameters"));
    setModal(true);
    // The size is fixed from the design constants in twips, so the window cannot be resized.
    Twips::setFixedSize(this, DesignWidth, DesignHeight);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Twips::place(Text1, 120, 120, 5160, 1920);
    cmdOK = button(this, "cmdOK", "OK", 2520);
    cndCancel = button(this, "cndCancel", "Cancel", 3960);
    connect(cmdOK, &QPushButton::clicked, this, &frmActive2Default::cmdOK_Click);
    connect(cndCancel, &QPushButton::clicked, this, &frmActive2Default::reject);
    WindowRegistry::add(this);

    // Load.
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
    Module1::CenterForm(this);
    // The dialog owns this sensor object through the unique_ptr, and it is released with the
    // dialog.
    XferSensor = std::make_unique<clsSensor>();
    Text1->setPlainText(QStringLiteral("If 'OK' is selected below, the current Sensor\n"
                                       "Parameters will be stored into the Factory Defaults\n"
                                       "region of the Sensor.\n"
                                       "\n"
                                       "A Teach-17 function performed on the Sensor will\n"
                                       "restore these Parameters as the Active Parameters"));
}

frmActive2Default::~frmActive2Default() {
    modSetControlStyles::RemoveFormToolTips(this);
    WindowRegistry::remove(this);
}

void frmActive2Default::cmdOK_Click() {
    // A click that arrives while a copy is already in progress is ignored.
    if (busy_)
        return;
    bool ok;
    {
        ++busy_;
        // The CommandScope lives only inside this block, so it has ended before accept or the
        // warning runs.
        CommandScope scope;
        ok = XferSensor->Active2Default();
        --busy_;
    }
    if (ok) {
        accept();
        return;
    }
    // Another sensor answering has ended the connection and been reported: nothing to retry.
    if (gModbus && gModbus->OtherSensorEnded()) {
        QDialog::reject();
        return;
    }
    // The dialog stays open, so OK can be tried again.
    Module1::ShowWarning(BoxError, QStringLiteral("Saving Custom Defaults!"),
                         XferSensor->ErrorString());
}

void frmActive2Default::reject() {
    // Cancel touches no register; while the copy runs it waits for it.
    if (busy_)
        return;
    QDialog::reject();
}

void frmActive2Default::mousePressEvent(QMouseEvent* event) {
    // Unlike the settings dialogs, a right press anywhere reloads the tips, not only on the
    // background.
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}
