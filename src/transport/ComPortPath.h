#pragma once
// The device the Modbus bus opens for a COM port number.
#include <QString>

namespace ComPortPath {

// The device path of COM `number`; "" when the number is not mapped.
QString devicePath(short number);

} // namespace ComPortPath
