#pragma once

#include "geometry/Point3D.h"

// One straight pen stroke.
struct Segment {
    Point3D Start;
    Point3D End;

    friend bool operator==(const Segment&, const Segment&) = default;
};
