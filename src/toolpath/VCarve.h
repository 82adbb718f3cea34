#pragma once

#include <atomic>
#include <vector>

#include "base/Result.h"
#include "geometry/Carve.h"

// The bit and the limits of a V-carve, in drawing units.
struct VCarveOptions {
    double BitAngleDegrees = 60.0;  // included angle of the cone
    double BitDiameter = 0.0;       // 0: not given, the cone is as wide as needed
    double TipDiameter = 0.0;       // 0: a sharp point
    double MaxDepth = 0.0;          // the deepest cut, either sign; 0: no limit but the bit's
    double Ridge = 0.05;            // the highest ridge left between clearing passes
    double Tolerance = 0.01;        // how far a piece may stray from the exact carve
    // The paths in the shortest-travel order; a picture that shows no
    // travel takes them as carved, which a large drawing is far quicker.
    bool InCuttingOrder = true;
    // Read between the carve's pieces of work when given: once it is set,
    // the carve stops and fails (a preview that newer values superseded).
    const std::atomic<bool>* Cancelled = nullptr;
};

// What a carve made, for statistics, pre-flight and the pictures.
struct VCarveResult {
    // Every move of the bit, Z the depth below the surface (negative),
    // in cutting order, each piece of the axis cut once.
    std::vector<CarvePath> Paths;
    // The carved area at the surface, as closed polygons under the nonzero
    // rule (for the preview and the SVG drawing).
    std::vector<CarveContour> CarvedArea;
    double RegionArea = 0.0;  // the letters' filled area
    double FlatArea = 0.0;    // the part of it cleared flat at the depth limit
    // Per letter (in the order of the shapes given): the diameter of its
    // largest inscribed circle and its deepest cut (a positive depth).
    std::vector<double> LargestInscribed;
    std::vector<double> DeepestCut;
};

// Carves the letters: each shape's region (its contours' union under the
// nonzero rule), the medial axis of all regions, the depth along it, and
// the flat areas cleared at the limit. Fails, naming the size, for a
// drawing too large for the integer grid the geometry is computed on.
Result<VCarveResult> VCarve(const std::vector<CarveShape>& letters, const VCarveOptions& options);
