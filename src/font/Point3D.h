#pragma once

// A point of the drawing, in drawing units: X to the right, Y upward.
// Z is carried along but layout and rotation always leave it 0.
struct Point3D {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    friend bool operator==(const Point3D&, const Point3D&) = default;
};
