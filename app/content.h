// The game's content as the executable sees it: the scenes and templates it
// registers, and the fairness check of --fairness.
#pragma once
#include <string>

namespace zr {
class Scene;
}

namespace zr::app {

// Registers every scene builder (at least "main") and template on the scene.
void registerContent(Scene& scene);

// Throws one kind of die `throws` times from `seed`, prints the counts per
// face and returns the process's exit code (0 when the die is fair).
int runFairness(const std::string& kind, int throws, unsigned seed);

}  // namespace zr::app
