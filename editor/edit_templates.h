// The editor's templates: the edit card, the text entry box, and the
// button group every die template gets.
#pragma once
#include "platform/core/handle.h"

namespace zr {
class Scene;
}

namespace zr::editor {

void registerCardTemplate(Scene& scene);
void registerEditBoxTemplate(Scene& scene);
// Adds the hidden button group under the die's value display (three levels
// below the die for its buttons: the die's own children are all face
// candidates, and a custom die renames every child after the first).
void addButtonGroup(Scene& scene, ObjectRef die);

}  // namespace zr::editor
