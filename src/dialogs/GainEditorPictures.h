#pragma once
// The gain editor's pictures, drawn by the program: the three frame illustrations (the ring-down
// before the gain starts to rise, the length of the first step, the growth of the steps) and the
// gain axis' title.
#include <QPixmap>

namespace GainEditorPictures {

QPixmap RingDown(int width, int height);
QPixmap Slope(int width, int height);
QPixmap Linearity(int width, int height);
// "Gain (dB)" written upwards.
QPixmap GainAxisTitle(int width, int height);

} // namespace GainEditorPictures
