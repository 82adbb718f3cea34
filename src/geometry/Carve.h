#pragma once

#include <vector>

#include "geometry/Point3D.h"

// What V-carving works on and gives back. The letters' outlines come in as
// closed polygons in drawing units; the carve goes out as paths whose Z is
// the depth below the surface (0 at the surface, negative below it).

// One vertex of a flattened outline. A corner is one of the font's own
// on-curve points where the outline turns; every other vertex was made by
// flattening a curve. A branch of the medial axis that ends at a corner is
// a real corner of the letter and is kept; one that ends at any other
// vertex is noise from the flattening and is dropped.
struct CarveVertex {
    double X = 0.0;
    double Y = 0.0;
    bool Corner = false;
};

// A closed contour: the last vertex joins the first (it is not repeated).
using CarveContour = std::vector<CarveVertex>;

// One letter's contours, filled under the nonzero rule.
using CarveShape = std::vector<CarveContour>;

// One continuous move of the bit, each point with its depth in Z.
struct CarvePath {
    std::vector<Point3D> Points;
};
