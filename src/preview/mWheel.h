#pragma once

#include <cstdint>
#include <functional>

class QWidget;

// The wheel hook of the preview box: every wheel event to the box is taken
// from the box's own handling and handed to `wheelRolled` as one 32-bit
// value: the wheel distance in its upper 16 bits as a signed number
// (positive away from the user), the mouse buttons and modifier keys in its
// lower 16 bits (1 left, 2 right, 4 shift, 8 control, 16 middle). Only
// vertical turns count; small steps of fine wheels and touchpads are
// gathered until a notch's worth (120) is reached, and one notch or more in
// one event is one call. With Alt held, where the platform reports the turn
// as horizontal, the horizontal distance counts; other horizontal and
// phase-only events are swallowed. Each box has its own hook: installing
// replaces the box's earlier one and leaves other boxes alone.
void InstallWheelHook(QWidget* box, std::function<void(std::int32_t deltaW)> wheelRolled);

// Gives the box its own wheel handling back.
void RemoveWheelHook(QWidget* box);
