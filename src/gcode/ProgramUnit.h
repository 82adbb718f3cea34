#pragma once

#include <string_view>

#include "base/LengthUnit.h"

// The unit a header puts the machine in: the last G20 (inches) or G21
// (millimetres) word outside comments decides; with neither, millimetres.
// Words are read as a controller reads them: either case, blanks allowed
// between the letter and the number, leading zeros and a zero fraction
// ("G 020.0") allowed; comments run in parentheses or from ';' to the end of
// the line.
LengthUnit ProgramUnitOf(std::string_view header);

// Whether the header names a unit at all (a G20 or G21 word outside comments).
bool HeaderNamesUnit(std::string_view header);
