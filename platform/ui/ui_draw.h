// What the interface asks the renderer to draw each frame, in screen pixels
// (origin bottom-left, y up), back to front. Built by the UI system
// (platform/ui) and drawn by the GL renderer after the scene.
#pragma once
#include <string>
#include <vector>

#include "platform/core/colour.h"
#include "platform/render/material.h"

namespace zr {

enum class UiAlign { Left, Center, Right };
enum class UiVAlign { Top, Middle, Bottom };

struct UiDrawCommand {
    enum class Kind { Rect, Text, Image };
    Kind kind = Kind::Rect;
    // Rectangle in pixels: x, y of the bottom-left corner, width, height.
    float x = 0, y = 0, w = 0, h = 0;
    Colour color{1, 1, 1, 1};
    float cornerRadius = 0;  // pixels; rounded rectangles
    float borderWidth = 0;   // pixels; 0 = filled
    Colour borderColor{0, 0, 0, 0};
    float shadow = 0;        // pixels of soft drop shadow under a rect
    // Text: laid out inside the rectangle.
    std::string text;
    float fontPixels = 16;   // em height in pixels
    UiAlign align = UiAlign::Left;
    UiVAlign valign = UiVAlign::Middle;
    bool wrap = false;
    bool bold = false;       // heavier strokes (titles, captions)
    // Image.
    TexturePtr texture;
    // Clip rectangle (scroll areas); w = 0 means no clip.
    float clipX = 0, clipY = 0, clipW = 0, clipH = 0;
};

using UiDrawList = std::vector<UiDrawCommand>;

}  // namespace zr
