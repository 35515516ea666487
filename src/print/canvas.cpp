/*
 * Builds A4 page geometry for either orientation.
 */
#include "print/canvas.h"

#include <utility>

namespace planorix::print {

// Landscape swaps the sides before the margin is applied, so a margin of 100 gives a printable
// area of {100, 100, 2870, 2000}.
PageGeometry PageGeometry::a4(Orientation orientation, double margin) {
    PageGeometry g;
    if (orientation == Orientation::Landscape)
        std::swap(g.paperWidth, g.paperLength);
    g.printable = {margin, margin, g.paperWidth - margin, g.paperLength - margin};
    return g;
}

}  // namespace planorix::print
