/*
 * Passes WarningBoxBase a fixed design record naming this window and its fixed-pitch font; the
 * constructor adds nothing else.
 */
#include "ui/frmBigWarningError.h"

namespace {
const WarningBoxBase::Design kDesign{
    "frmBigWarningError",
    12240,
    7665,
    360,
    1320,
    11475,
    5415,
    "Courier New",
    9,
    false,
    120,
    1080,
    12000,
    6045,
    10560,
    120,
    7200,
    120,
    10320,
    11280,
    false,
};
} // namespace

frmBigWarningError::frmBigWarningError(QWidget* parent) : WarningBoxBase(kDesign, parent) {}
