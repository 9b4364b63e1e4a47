// The colour type: four floats, red, green, blue, alpha, each 0 to 1.
#pragma once

namespace zr {

struct Colour {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Colour() = default;
    constexpr Colour(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    // Each channel 0-255 divided by 255, alpha 1.
    static constexpr Colour fromBytes(int red, int green, int blue) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f};
    }

    // Equal when the squared difference of the components is below 1e-10.
    friend bool operator==(const Colour& x, const Colour& y) {
        const float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
        return dr * dr + dg * dg + db * db + da * da < 1e-10f;
    }
};

inline constexpr Colour kWhite{1, 1, 1, 1};
inline constexpr Colour kBlack{0, 0, 0, 1};

}  // namespace zr
