/*
 * Shows a fixed, modal "Gain Table" dialog that lists a curve's points in a read-only three-column
 * grid (step number, distance, gain in dB) with a Close button. InitGridDistance clears the grid,
 * creates the three columns, titles the distance column with the unit name, and sizes the grid,
 * button and window to fit. It must run before AddItem, because the constructor creates no
 * columns. AddItem then appends numbered rows. Rows, Cols and TextMatrix read the grid back with
 * the header counted as row 0. The window is added to WindowRegistry on construction and removed
 * on destruction.
 */
#include "dialogs/frmGainTable.h"

#include "platform/Geometry.h"
#include "platform/WindowRegistry.h"
#include "ui/Module1Windows.h"
#include "ui/Twips.h"
#include "ui/modSetControlStyles.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace {

// Layout constants are in twips; Twips::place and Twips::setFixedSize convert them to pixels.
constexpr int kGridLeft = 120;
constexpr int kGridTop = 120;
constexpr int kGridHeight = 5415;
// Widths of the Step, Distance and Gain columns; InitGridDistance adds them up to size the grid.
constexpr int kColumnWidths[] = {600, 1500, 700};
constexpr int kCloseTop = 5640;
constexpr int kCloseWidth = 855;
constexpr int kCloseHeight = 375;

} // namespace

frmGainTable::frmGainTable(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGainTable"));
    setWindowTitle(QStringLiteral("Gain Table"));
    // A fixed dialog without a control box; a close request is taken as "Close".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    Twips::setFixedSize(this, DesignWidth, DesignHeight);

    grdGainTable = new QTableWidget(this);
    grdGainTable->setObjectName(QStringLiteral("grdGainTable"));
    // The width of 5295 holds only until InitGridDistance recomputes it from the column widths.
    Twips::place(grdGainTable, kGridLeft, kGridTop, 5295, kGridHeight);
    grdGainTable->verticalHeader()->hide();
    grdGainTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Several cells can be selected, but the NoEditTriggers setting above keeps every cell
    // read-only.
    grdGainTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdGainTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdGainTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdGainTable->horizontalHeader()->setHighlightSections(false);
    grdGainTable->horizontalHeader()->setMinimumSectionSize(1);
    // The header texts fill their narrow columns.
    grdGainTable->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { padding: 0px; }"));
    // Each row is 255 twips high, converted to pixels through a zero-origin rectangle.
    grdGainTable->verticalHeader()->setDefaultSectionSize(Twips::rect(0, 0, 0, 255).height());
    grdGainTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdGainTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    Twips::place(cmdClose, 4440, kCloseTop, kCloseWidth, kCloseHeight);
    // Close accepts the dialog; no result is read from it.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    WindowRegistry::add(this);
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
}

// Undoes the constructor's tool-tip and registry steps.
frmGainTable::~frmGainTable() {
    modSetControlStyles::RemoveFormToolTips(this);
    WindowRegistry::remove(this);
}

void frmGainTable::AddItem(const QString& distanceText, const QString& gainText) {
    // The step number counts from 1 after each InitGridDistance and is stored in column 0 as text.
    ++rowCounter_;
    const int row = grdGainTable->rowCount();
    grdGainTable->insertRow(row);
    const QString cells[] = {QString::number(rowCounter_), distanceText, gainText};
    for (int c = 0; c < 3; ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setTextAlignment(Qt::AlignCenter);
        grdGainTable->setItem(row, c, item);
    }
    // Every added row moves the current cell back to the first row's distance cell, so the view
    // stays at the top while rows are appended.
    grdGainTable->setCurrentCell(0, 1);
}

void frmGainTable::InitGridDistance(const QString& unitName) {
    rowCounter_ = 0;
    // clear() removes the items and header labels but keeps the rows, so the row count is also set
    // to zero.
    grdGainTable->clear();
    grdGainTable->setRowCount(0);
    grdGainTable->setColumnCount(3);
    grdGainTable->setHorizontalHeaderLabels(
        {QStringLiteral("Step"), QStringLiteral("Distance(") + unitName + QLatin1Char(')'),
         QStringLiteral("Gain(dB)")});
    // The starting 100 twips is a margin. With the columns the width becomes 100 + 600 + 1500 +
    // 700 = 2900, plus the scroll bar's width; for example, a 255-twip scroll bar gives 3155.
    int gridWidth = 100;
    for (int c = 0; c < 3; ++c) {
        grdGainTable->setColumnWidth(c, Twips::rect(0, 0, kColumnWidths[c], 0).width());
        grdGainTable->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignCenter);
        gridWidth += kColumnWidths[c];
    }
    // The grid's own scroll bar comes on top of the columns, so no column hides under it.
    gridWidth += int(Geometry::pixelsToTwips(
        grdGainTable->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdGainTable)));
    Twips::place(grdGainTable, kGridLeft, kGridTop, gridWidth, kGridHeight);
    // The Close button's right edge lines up with the grid's right edge, and the window is 200
    // twips wider than the grid's right edge.
    Twips::place(cmdClose, kGridLeft + gridWidth - kCloseWidth, kCloseTop, kCloseWidth,
                 kCloseHeight);
    Twips::setFixedSize(this, kGridLeft + gridWidth + 200, DesignHeight);
}

int frmGainTable::Rows() const {
    // Counts the header as row 0: a grid with 5 data rows reports 6.
    return grdGainTable->rowCount() + 1;
}

int frmGainTable::Cols() const {
    return grdGainTable->columnCount();
}

QString frmGainTable::TextMatrix(int row, int col) const {
    // Row 0 reads the header label, such as "Gain(dB)" for column 2. A missing header item gives
    // an empty string.
    if (row == 0) {
        const QTableWidgetItem* h = grdGainTable->horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    // Row r is grid row r − 1, so TextMatrix(1, 0) is "1" after the first AddItem. A cell with no
    // item gives an empty string.
    const QTableWidgetItem* item = grdGainTable->item(row - 1, col);
    return item ? item->text() : QString();
}

void frmGainTable::mousePressEvent(QMouseEvent* event) {
    // A right click anywhere on the dialog's own area adds the form's tool tips again. The event
    // still goes on to QDialog.
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}
