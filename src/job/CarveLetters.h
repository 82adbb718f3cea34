#pragma once

#include <vector>

#include "base/Result.h"
#include "geometry/Carve.h"
#include "toolpath/VCarve.h"

// The program's Carver: VCarve itself. Kept alone so that the rest of the
// carve's steps are built and tested without the carve.
Result<VCarveResult> CarveLetters(const std::vector<CarveShape>& letters,
                                  const VCarveOptions& options);
