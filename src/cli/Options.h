#pragma once

#include <string>

namespace CLI {
class App;
}

// What the command line was given. Numbers stay text until they are read
// the way the window reads its fields; `Given` tells an option left at its
// default from one set explicitly (a preset fills only the former).
struct Options {
    std::string text;
    std::string textFile;
    std::string height = "1.0";
    std::string x = "0";
    std::string y = "0";
    std::string angle = "0";
    std::string font = "default.chr";
    std::string tolerance = "0.01";
    bool listFonts = false;
    std::string zRetract = "0";
    std::string zApproach = "0";
    std::string zDepth = "0";
    std::string plungeRate = "0";
    std::string feedrate = "0";
    std::string headerFile;
    std::string footerFile;
    std::string outputFile;
    bool segmentsOnly = false;

    std::string align = "left";
    std::string valign = "baseline";
    std::string lineSpacing = "1.6";
    std::string letterSpacing = "0";
    bool mirror = false;
    std::string arcRadius = "0";

    std::string order = "drawn";
    std::string passDepth = "0";
    std::string rapidRate = "1000";
    bool stats = false;
    bool strict = false;

    std::string series;
    std::string grid;
    std::string pitch;
    std::string table;
    std::string rows;

    std::string svgFile;
    std::string dxfFile;
    std::string units = "mm";
    std::string strokeWidth = "0.1";

    std::string preset;
    bool listPresets = false;

    bool vcarve = false;
    std::string bitAngle = "60";
    std::string bitDiameter;
    std::string ridge = "0.05";
    std::string tipDiameter = "0";
};

// Declares every option on `app`, bound to `options`.
void AddOptions(CLI::App& app, Options& options);

// Whether the option `name` ("--z-depth") was given on the command line.
bool Given(const CLI::App& app, const std::string& name);
