#pragma once

#include <bit>
#include <cstdint>

// A point of the drawing, in drawing units: X to the right, Y upward.
// Z is carried along but layout and rotation always leave it 0.
struct Point3D {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    friend bool operator==(const Point3D&, const Point3D&) = default;
};

// The same three doubles to the bit: a point repeated, not merely equal
// (0.0 and -0.0 are told apart).
inline bool SameBits(const Point3D& a, const Point3D& b) {
    return std::bit_cast<std::uint64_t>(a.X) == std::bit_cast<std::uint64_t>(b.X) &&
           std::bit_cast<std::uint64_t>(a.Y) == std::bit_cast<std::uint64_t>(b.Y) &&
           std::bit_cast<std::uint64_t>(a.Z) == std::bit_cast<std::uint64_t>(b.Z);
}
