#pragma once

// The machine heights and rates of one conversion, in the user's units.
struct GCodeParams {
    double ZRetract = 0.0;
    double ZApproach = 0.0;
    double ZDepth = 0.0;
    double PlungeRate = 0.0;
    double Feedrate = 0.0;
};
