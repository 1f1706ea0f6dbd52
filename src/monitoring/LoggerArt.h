#pragma once
// The data logger's toolbar pictures, drawn at run time (26 x 26 pixels), and the corner marks
// of its "Start of Log" and "End of Log" frames.
#include <QPixmap>
#include <QString>

namespace LoggerArt {

// By button name: "SftButtonOpen", "SftButtonSave", "SftButtonBOF", "SftButtonRecord",
// "SftButtonStop", "SftButtonPlay", "SftButtonFastForward", "SftButtonExit".
QPixmap buttonPicture(const QString& buttonName);
// A corner of a page: the left one opens the log, the right one ends it.
QPixmap cornerMark(bool right);

} // namespace LoggerArt
