#pragma once

// A point of the building's model space: x across the building (-1.4 to
// 1.4), y up, z along the building (-0.8 to 0.8).
struct V final
{
    double x = 0;
    double y = 0;
    double z = 0;

    friend bool operator==(const V &, const V &) = default;
};
