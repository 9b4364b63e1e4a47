// Shared shape of the table's screen-space panels: a root tagged "froze"
// (so it holds the modal lock), a dimmed background, and a titled panel with
// a close control. Feature folders fill the panel with their own controls.
#pragma once
#include <glm/vec2.hpp>
#include <string>

#include "platform/core/handle.h"
#include "platform/ui/builders.h"

namespace zr {
class Scene;
}

namespace zr::table {

struct PanelParts {
    ObjectRef root;   // tagged "froze"; destroying it closes the panel
    ObjectRef panel;  // the visible panel, the root's child
};

// Builds a modal panel; the close control ("✕" at the top right) destroys the root.
PanelParts makeModalPanel(Scene& scene, std::string rootName, const std::string& title, glm::vec2 size);

// The column a panel's rows stack in, starting under its title.
Stack contentColumn(const PanelParts& parts);
// Sets the panel's height to what its column holds.
void fitToColumn(const PanelParts& parts, const Stack& column);

// The information and help panel opened by the info button ("panels/info").
void registerHelpPanel(Scene& scene);

}  // namespace zr::table
