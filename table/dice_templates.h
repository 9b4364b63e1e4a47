// The die templates of the add-dice bar, the shadow template and the table's
// materials. Template paths are "dice/<name>"; a die's object name is its
// template name with the clone suffix. These names are persistent identifiers
// once dice sets are saved: never rename them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "table/dice_shapes.h"

namespace zr {
class Scene;
class Resources;
}

namespace zr::table {

// The floating d20's face table: the die shows `value` when its local Euler
// angles about x and z, each rounded to a whole degree, are (eulerX, eulerZ);
// the angle about the vertical axis plays no part. The d20 template is
// numbered to match it (a rotation Rx(eulerX) * Rz(eulerZ) puts that face up).
struct FloatingD20Face {
    float eulerX, eulerZ;
    int value;
};
inline constexpr FloatingD20Face kFloatingD20Faces[20] = {
    {309, 235, 1},  {53, 344, 2},  {349, 163, 3},  {348, 18, 4},  {350, 306, 5},
    {348, 91, 6},   {351, 234, 7}, {52, 125, 8},   {306, 92, 9},  {53, 196, 10},
    {306, 16, 11},  {54, 270, 12}, {308, 304, 13}, {9, 54, 14},   {13, 270, 15},
    {10, 126, 16},  {12, 198, 17}, {10, 342, 18},  {308, 165, 19}, {51, 54, 20},
};

struct DieKind {
    std::string_view name;        // template name: "d6", the custom die "d_custom", the coin "coin"
    std::string_view buttonName;  // its spawn button in the add-dice bar
    std::string_view caption;     // the spawn button's caption
    DieShape (*make)();           // the shape in its natural pose
    std::string_view buttonText = {};  // a marked text the spawn button shows in place of a caption
                                       // that is a word ("coin"); set rows keep the caption
};

// d4, d6, d8, d10, d100 (percentile), d12, d20, coin, d_custom, in bar order:
// the one list of die kinds.
const std::vector<DieKind>& dieKinds();
std::string templatePathFor(std::string_view dieName);  // "dice/d6"

// The shape a die template is built from, in the template's own axes. The d4 and the
// cube-shaped dice are turned so the throw's random orientations favour no face
// (the throw draws each Euler angle uniformly, which favours the local z poles).
// An unknown name gives an empty shape.
DieShape shapeOf(std::string_view dieName);

// How far a die's label hangs below its value, in the value display's units.
inline constexpr float kLabelGap = 0.004f;

void registerTableMaterials(Resources& resources);
// Registers every die template and "prefabs/golge".
void registerDiceTemplates(Scene& scene);

}  // namespace zr::table
