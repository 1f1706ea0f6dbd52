/*
 * Builds a read-only table of the Workspace's register bytes, 16 bytes to a row. Column headers
 * are 0 to F, and row headers are the byte offsets in hexadecimal. The bytes come from a copy of
 * the Workspace that is packed with EncodeRawData, so the Workspace is left untouched. The table
 * is sized to fit every cell, so its scroll bars stay off. The window registers itself on
 * construction and unregisters in the destructor.
 */
#include "dialogs/frmRawData.h"

#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "ui/Module1Windows.h"
#include "ui/modSetControlStyles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// 256 bytes at 16 per row make 16 rows.
constexpr int kColumns = 16;
}

frmRawData::frmRawData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRawData"));
    setWindowTitle(QStringLiteral("Raw EEPROM Data"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    grdRawData = new QTableWidget(ByteCount / kColumns, kColumns, this);
    grdRawData->setObjectName(QStringLiteral("grdRawData"));
    grdRawData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRawData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdRawData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList columns, rows;
    for (int c = 0; c < kColumns; ++c)
        columns << QStringLiteral("%1").arg(c, 0, 16).toUpper();
    for (int r = 0; r < ByteCount / kColumns; ++r)
        rows << QStringLiteral("%1").arg(r * kColumns, 2, 16, QLatin1Char('0')).toUpper();
    grdRawData->setHorizontalHeaderLabels(columns);
    grdRawData->setVerticalHeaderLabels(rows);
    // The cell width is two 'W' characters plus 10 pixels, enough for a two-digit hexadecimal
    // byte.
    const int cell = grdRawData->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 10;
    grdRawData->horizontalHeader()->setDefaultSectionSize(cell);
    grdRawData->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdRawData->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    // The Workspace's values packed as the registers would hold them, on a copy.
    clsSensor packed = *gWorkspaceSetup;
    // Packing is applied only to the copy, so opening this viewer never changes the Workspace.
    packed.EncodeRawData();
    for (int n = 0; n < ByteCount; ++n) {
        // A byte that RawData does not supply is shown as 00.
        const uint8_t byte = packed.RawData(n).value_or(0);
        auto* item =
            new QTableWidgetItem(QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper());
        item->setTextAlignment(Qt::AlignCenter);
        // For example, byte 37 (hex 25) goes to row 2, column 5.
        grdRawData->setItem(n / kColumns, n % kColumns, item);
    }
    grdRawData->resizeRowsToContents();
    // The width and height add up the headers, every cell and the frame, so the whole grid shows
    // with no scroll bars.
    const int width = grdRawData->verticalHeader()->sizeHint().width() + kColumns * cell +
                      2 * grdRawData->frameWidth() + 6;
    int height = grdRawData->horizontalHeader()->sizeHint().height() + 2 * grdRawData->frameWidth();
    for (int r = 0; r < grdRawData->rowCount(); ++r)
        height += grdRawData->rowHeight(r);
    grdRawData->setFixedSize(width, height + 4);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addWidget(grdRawData);
    main->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Registered here and removed again in the destructor.
    WindowRegistry::add(this);
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
}

frmRawData::~frmRawData() {
    WindowRegistry::remove(this);
}
