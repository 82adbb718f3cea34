#pragma once

#include "geometry/Point3D.h"

// Bounding box of the drawing's real segments (X and Y; Z comes from the
// first element's Start and is therefore 0).
struct Extents {
    Point3D Max;
    Point3D Min;

    friend bool operator==(const Extents&, const Extents&) = default;
};
