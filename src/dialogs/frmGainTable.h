#pragma once
// "Gain Table": the points of the gain editor's curve as a table of step number, distance and
// the gain reached there. The editor fills it (InitGridDistance, then AddItem per point) and
// shows it modally; "Close" or a close request closes it.
#include <QDialog>
#include <cstdint>

class QPushButton;
class QTableWidget;

class frmGainTable : public QDialog {
    Q_OBJECT
public:
    explicit frmGainTable(QWidget* parent = nullptr);
    ~frmGainTable() override;

    // Appends the row (counter, distance, gain) and makes the first row's distance current.
    void AddItem(const QString& distanceText, const QString& gainText);
    // Empties the table and sets up its columns with the unit's name in the distance header;
    // the window and the Close button follow the grid's width.
    void InitGridDistance(const QString& unitName);

    // The grid as rows of cells, row 0 being the header row.
    int Rows() const;
    int Cols() const;
    QString TextMatrix(int row, int col) const;

    QTableWidget* grdGainTable = nullptr;
    QPushButton* cmdClose = nullptr;

    static constexpr int DesignWidth = 5580;
    static constexpr int DesignHeight = 6135;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int16_t rowCounter_ = 0;
};
