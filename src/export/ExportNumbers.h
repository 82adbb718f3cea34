#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/Result.h"
#include "geometry/Point3D.h"

// Numbers in exported files: the shortest decimal form that reads back as
// the same double (std::to_chars, so the same in every locale), with -0
// written as 0. Fails, appending nothing, for inf or nan.
Status AppendShortest(std::string& out, double value);

// Fails when an X or Y of any chain is inf or nan. The exports are flat, so
// Z takes no part.
Status CheckChainsFinite(std::span<const std::vector<Point3D>> chains);
