// The one visual style of the interface: colours and sizes every widget and
// builder draws with. Sizes are canvas units (pixels at the reference
// resolution; the canvas scaler turns them into screen pixels).
// Calm and dark: slate panels, light text, one warm amber accent.
#pragma once
#include <cstdint>

#include "platform/core/colour.h"

namespace zr::style {

// 0xRRGGBB and an alpha 0-1.
constexpr Colour hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// ---- panels ----
inline constexpr Colour kPanel = hex(0x1E2230, 0.98f);  // nearly opaque: dice values behind never ghost through a panel
inline constexpr Colour kPanelEdge = hex(0x343B50, 0.9f);  // hairline that lifts the panel off dark tables
inline constexpr float kPanelEdgeWidth = 1.0f;
inline constexpr float kPanelRadius = 14;
inline constexpr float kPanelShadow = 22;
inline constexpr float kPadding = 16;       // inside panels
inline constexpr float kSpacing = 12;       // between stacked controls
inline constexpr Colour kModalDim = hex(0x000000, 0.55f);
inline constexpr Colour kSeparator = hex(0x2E3447);

// ---- text ----
inline constexpr float kTitleSize = 26;
inline constexpr float kBodySize = 18;
inline constexpr float kSmallSize = 15;
inline constexpr float kLineSpacing = 1.25f;  // line advance in ems
inline constexpr float kMinTextScale = 0.6f;  // a text too long for its box shrinks down to this much
inline constexpr Colour kTitleText = hex(0xFFFFFF);
inline constexpr Colour kBodyText = hex(0xD8DCE6);
inline constexpr Colour kMutedText = hex(0x8A91A6);     // placeholders, hints
inline constexpr Colour kDisabledText = hex(0x7C8294);  // grey text of disabled controls

// ---- controls ----
inline constexpr float kControlHeight = 44;
inline constexpr float kControlRadius = 10;
inline constexpr Colour kAccent = hex(0xE8A33D);        // primary buttons, focus, slider fill
inline constexpr Colour kAccentText = hex(0x1B1E27);    // dark text on amber reads best
inline constexpr Colour kSecondary = hex(0x394056);
inline constexpr Colour kSecondaryText = hex(0xE8EBF2);
inline constexpr float kButtonShadow = 6;
inline constexpr float kDisabledAlpha = 0.4f;
// Button tints multiply the button image's colour (clamped to 1).
inline constexpr float kHoverTint = 1.1f;
inline constexpr float kPressedTint = 0.82f;

// ---- input fields and dropdowns ----
inline constexpr Colour kFieldBackground = hex(0x11141C);
inline constexpr Colour kFieldBorder = hex(0x4A5270);
inline constexpr Colour kFieldHoverBorder = hex(0x5E6788);
inline constexpr Colour kFieldFocusBorder = kAccent;
inline constexpr float kFieldBorderWidth = 1.5f;
inline constexpr float kFieldRadius = 8;
inline constexpr float kFieldPadding = 12;  // text inset, left and right
inline constexpr float kCaretWidth = 2;
inline constexpr Colour kCaret = kAccent;
inline constexpr double kCaretBlinkSeconds = 0.53;  // on, then off, for this long each

inline constexpr Colour kListBackground = hex(0x262B3A);  // opaque: nothing under it shows through
inline constexpr Colour kListHover = hex(0x394056);
inline constexpr Colour kListSelected = hex(0xE8A33D, 0.13f);
inline constexpr float kListGap = 4;
inline constexpr float kListPadding = 6;
inline constexpr float kListShadow = 14;

// ---- sliders ----
inline constexpr float kTrackHeight = 6;
inline constexpr Colour kTrack = hex(0x394056);
inline constexpr Colour kTrackFill = kAccent;
inline constexpr float kKnobRadius = 11;
inline constexpr Colour kKnob = hex(0xF2F4F8);
inline constexpr Colour kKnobPressed = hex(0xFFFFFF);
inline constexpr float kKnobShadow = 5;

// ---- pointer ----
inline constexpr float kDragThreshold = 8;   // canvas units before a press inside a list becomes a scroll
inline constexpr float kWheelStep = 60;      // canvas units per wheel notch

}  // namespace zr::style
