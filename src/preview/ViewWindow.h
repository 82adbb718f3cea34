#pragma once

// The preview's logical coordinate system, in single precision as the box
// holds it: logical X at the left edge of the drawable area, logical Y at
// its top edge (Y grows downward), and the logical size of that area.
struct ViewWindow {
    float Left = 0.0f;
    float Top = 0.0f;
    float Width = 1.0f;
    float Height = 1.0f;
};
