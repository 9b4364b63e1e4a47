// The editor's templates: the edit card, the text entry box, and the
// button group every die template gets.
#pragma once
#include <string_view>

#include "platform/core/handle.h"

namespace zr {
class Scene;
}

namespace zr::editor {

// The card's frame around its preview: the preview's value and label stay inside it.
inline constexpr std::string_view kPreviewFrame = "cerceve";

void registerCardTemplate(Scene& scene);
// Stacks the card's appearance row (empty, it takes no room) and its Done button
// under the modifier row and sizes the card to them, centred on its root; a card
// taller than the view allows is drawn smaller. Runs on the fresh tree and on
// the card's creation, once extensions have filled the row.
void layoutCard(ObjectRef root);
void registerEditBoxTemplate(Scene& scene);
// Adds the hidden button group under the die's value display (three levels
// below the die for its buttons: the die's own children are all face
// candidates, and a custom die renames every child after the first).
void addButtonGroup(Scene& scene, ObjectRef die);

}  // namespace zr::editor
