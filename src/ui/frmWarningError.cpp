/*
 * Builds the small box from its own design record and sets the base's Timer1 interval from
 * TimedInfoIntervalMs.
 */
#include "ui/frmWarningError.h"

#include <QTimer>

// Read only at construction, so a change affects only boxes created afterwards.
int frmWarningError::TimedInfoIntervalMs = 4000;

namespace {
const WarningBoxBase::Design kDesign{
    "frmWarningError",
    6270,
    3120,
    240,
    1080,
    5720,
    1335,
    "MS Sans Serif",
    9.75,
    true,
    120,
    960,
    6000,
    1560,
    4560,
    240,
    2640,
    120,
    4200,
    5280,
    true,
};
} // namespace

frmWarningError::frmWarningError(QWidget* parent) : WarningBoxBase(kDesign, parent) {
    Timer1->setInterval(TimedInfoIntervalMs);
}
