// The dice set panel ("panels/sets"). Until saving sets lands it is a titled
// panel that says so, with its close control.
#pragma once

namespace zr {
class Scene;
}

namespace zr::sets {

void registerSetPanel(Scene& scene);

}  // namespace zr::sets
