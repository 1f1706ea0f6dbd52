#pragma once
// The diagram's pictures, drawn by the program: the marker glyphs (a pennant on the window's
// ground colour, or the distance arrowhead) and the sensor housings of the model pictures.
#include <QPixmap>
#include <QString>

namespace DiagramPictures {

enum class Pointing { Down, Up, Left, Right };

// Pennant glyph: 13 x 20 pixels pointing down or up, 20 x 13 pointing left or right.
QPixmap Pennant(Pointing direction);
// Solid black arrowhead on the ground colour, 20 x 13 pixels, pointing right or left.
QPixmap Arrowhead(Pointing direction);

// Housing picture of a model picture, by the picture's base name ("imgQN64", ...; a name
// ending in "v" is the variant, which faces left) at a size in pixels.
QPixmap Housing(const QString& pictureName, int width, int height);

} // namespace DiagramPictures
