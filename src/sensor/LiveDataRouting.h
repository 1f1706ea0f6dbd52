#pragma once
// Where the cyclic read task's events go. The receiving windows are found by objectName and
// called by method name, synchronously, without arguments; they read the values through the
// Sensor set-up's Parameter. Each declares the methods it takes as slots or Q_INVOKABLE:
//   frmTest         ProcessDistance (shown: before the one NewData below)
//   frmTRCalibrate  NewData, ErrorInData          (shown: takes precedence)
//   frmLogging      NewData                       (shown: read errors go nowhere)
//   frmMainNew      NewData, ErrorInData          (otherwise, shown or not; gMainForm)
class clsModbus;

namespace LiveDataRouting {

// Sends the task's completion and error events of `modbus` to gSensorSetup's NewTaskData and
// ErrorTaskData. Call once, right after the Modbus object is created.
void connectTaskEvents(clsModbus* modbus);

} // namespace LiveDataRouting
