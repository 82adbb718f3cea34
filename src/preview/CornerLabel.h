#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// Where a label of `size` goes in `picture`: the first of its corners
// (bottom left, bottom right, top left, top right, 3 pixels in) whose
// rectangle is all white; when none is, the one with the fewest pixels
// drawn in.
QRect BlankestCorner(const QImage& picture, QSize size);
