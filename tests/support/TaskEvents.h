#pragma once
// The cyclic task's readings and failures as the Sensor set-up would hear them, counted while
// the object lives (its connections end with it).
#include "transport/clsModbus.h"

#include <QObject>

struct TaskEvents {
    explicit TaskEvents(clsModbus& modbus) {
        QObject::connect(&modbus, &clsModbus::NewTaskData, &context, [this] { ++readings; });
        QObject::connect(&modbus, &clsModbus::ErrorTaskData, &context, [this] { ++errors; });
    }
    QObject context;
    int readings = 0;
    int errors = 0;
};
