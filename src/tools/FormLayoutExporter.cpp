#include "tools/FormLayoutExporter.h"

namespace FormLayoutExporter {

void exportLayout(QWidget*) {}

} // namespace FormLayoutExporter
