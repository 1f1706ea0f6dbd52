#pragma once
// The large message box: long reports in a fixed-pitch font. It never closes by itself.
#include "ui/WarningBoxBase.h"

class frmBigWarningError : public WarningBoxBase {
    Q_OBJECT
public:
    explicit frmBigWarningError(QWidget* parent = nullptr);
};
