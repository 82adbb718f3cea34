#pragma once

#include <QIcon>

// Tracelyne's own 32 x 32 icon: a blue single-stroke "T" over an engraved
// groove, drawn here so that no image file has to ship.
QIcon AppIcon();
