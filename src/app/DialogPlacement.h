#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a dialog of `size` (its frame included) goes beside `window` (the
// main window's frame) so that it leaves `keepClear` (the preview) in
// sight, all in screen coordinates: to the right of the window, else to its
// left, below or above it, each moved onto `screen` where it would stick
// out. The first of these that covers nothing of `keepClear`; when each
// covers some, the one that covers least.
QPoint PlaceBeside(const QRect& window, const QRect& keepClear, const QSize& size,
                   const QRect& screen);

// Where a window that would be `wanted` large goes on `screen` (its
// available part, in screen coordinates): at most 90 % of the screen each
// way, centred on `centre` as far as it then stays wholly on the screen.
QRect FitOnScreen(const QSize& wanted, const QPoint& centre, const QRect& screen);
