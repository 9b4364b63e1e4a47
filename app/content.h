// The game's content: the scenes and templates of every feature.
#pragma once

namespace zr {
class Scene;
}

namespace zr::app {

// Registers every feature's templates, the "main" scene builder and the
// features' extensions of it. The scene's resources must be installed first.
void registerContent(Scene& scene);

}  // namespace zr::app
