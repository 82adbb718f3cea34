#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

// A face of a font file.
struct FontFace {
    std::string Path;
    unsigned Index = 0;  // the face of a collection
};

// "path", or "path#N" past a collection's first face.
std::string WithFace(const FontFace& face);

// The system's font for a family pattern ("DejaVu Sans", "DejaVu Sans:bold")
// through fontconfig. Only a font of that family counts: a generic name or
// another family put in its stead is a failure naming the family; a style
// the family lacks takes the family's nearest.
Result<FontFace> FindSystemFont(std::string_view pattern);

// A face the system's fontconfig knows.
struct SystemFace {
    FontFace Face;
    std::string Family;  // the first family name
    std::string Style;
};

// Every scalable face fontconfig lists, in a stable order.
std::vector<SystemFace> ListSystemFaces();
