#pragma once
// The main window's toolbar pictures, drawn at run time: one per button, the pictures of the
// three spaces that a drag carries as its pointer, and the two teach status pictures.
#include <QPixmap>
#include <QString>

namespace ToolbarArt {

// The picture of a toolbar button by its name ("SftButtonFile", ...); 26 x 26 pixels.
QPixmap buttonPicture(const QString& buttonName);
// The picture of a space ("FILE", "WORKSPACE", "SENSOR") as a drag carries it; 32 x 32.
QPixmap spacePicture(const QString& space);
// The sensor's teach push button: plain grey (enabled), or crossed by a red prohibition sign
// (disabled at the sensor); 34 x 34.
QPixmap teachPicture(bool disabled);

} // namespace ToolbarArt
