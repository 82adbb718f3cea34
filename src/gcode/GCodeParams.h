#pragma once

// The parameters live with the toolpath, which plans the moves they set.
#include "toolpath/GCodeParams.h"
