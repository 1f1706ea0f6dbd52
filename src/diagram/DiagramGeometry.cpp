/*
 * Maps a distance linearly onto a box's draw area and halves sizes in whole twips, for every
 * window that places distances.
 */
#include "diagram/DiagramGeometry.h"

#include "platform/Numbers.h"

namespace DiagramGeometry {

double DistanceToX(const clsBox& box, double distance, double minRange, double maxRange) {
    if (maxRange == minRange)
        maxRange = minRange + 1;
    return box.DrawLeft() +
           (distance - minRange) * (box.DrawRight() - box.DrawLeft()) / (maxRange - minRange);
}

long HalfOf(double size) {
    return static_cast<long>(Numbers::roundHalfEven(size)) / 2;
}

} // namespace DiagramGeometry
