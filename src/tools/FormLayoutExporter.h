#pragma once
// A developer's tool that walks a window's controls for a layout export. Stand-in until the
// exporter itself lands: it walks nothing and shows nothing.
class QWidget;

namespace FormLayoutExporter {

void exportLayout(QWidget* window);

} // namespace FormLayoutExporter
