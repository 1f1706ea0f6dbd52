#include "sensor/modEnums.h"

namespace modEnums {

// Every member already holds its value; nothing is left to assign at run time.
void InitEnums() {}

} // namespace modEnums
