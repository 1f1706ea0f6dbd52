#pragma once
// The small message box: short messages, questions and the self-closing notice (type 6).
#include "ui/WarningBoxBase.h"

class frmWarningError : public WarningBoxBase {
    Q_OBJECT
public:
    explicit frmWarningError(QWidget* parent = nullptr);

    // How long a type-6 box stays, in milliseconds, counted from its latest activation.
    static int TimedInfoIntervalMs;
};
