// The game's content for the executable: the table, its panels and dialogs,
// and the fairness check.
#include "app/content.h"

#include <iostream>

#include "app/fairness.h"
#include "app/main_scene.h"
#include "platform/core/scene.h"

namespace zr::app {

void registerContent(Scene& scene) { registerTable(scene); }

int runFairness(const std::string& kind, int throws, unsigned seed) {
    const FairnessReport report = measureFairness(kind, throws, seed, [](int done, int total) {
        std::cerr << "thrown " << done << " of " << total << "\n";
    });
    if (report.throws == 0) {
        std::cerr << "unknown die kind '" << kind << "' (try d4, d6, d8, d10, d100, d12, d20, coin)\n";
        return 2;
    }
    std::cout << formatFairness(report);
    return 0;
}

}  // namespace zr::app
