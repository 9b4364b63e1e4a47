// What languages cost. Lookup: every english key of the packaged file looked
// up through aaDil, from the table each language keeps; FreshExtraction: the
// same keys with the file parsed and the table extracted again for every
// lookup, as a reader without the kept tables would. PanelFrame: one frame's
// interface draw list with the help panel open in German and the real font,
// every text fitted to its box.
//
//   ./build-test/bench/lang_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/table_world.h"
#include "lang/lang.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/media/font_ttf.h"
#include "platform/ui/ui.h"
#include "table/keys.h"
#include "table/panel_opener.h"

namespace {

std::string packagedText() {
    zr::Resources resources{ZARMASA_DEFAULT_RESOURCES};
    return resources.text(zr::lang::kLanguageFile).value_or("");
}

std::vector<std::string> englishKeys(const std::string& text) {
    zr::lang::LanguageFile file(text, "aaDil");
    std::vector<std::string> keys;
    if (auto table = file.table("english"))
        for (const auto& entry : table->entries())
            if (entry.name) keys.push_back(*entry.name);
    return keys;
}

void Lookup(benchmark::State& state) {
    zr::log::setThreshold(zr::log::Level::warn);
    zr::app::TableWorld world{ZARMASA_DEFAULT_RESOURCES};
    world.load(nullptr);
    auto* dil = world.scene.find(zr::lang::kDilObject)->get<zr::lang::aaDil>();
    const std::vector<std::string> keys = englishKeys(packagedText());
    for (auto _ : state)
        for (const std::string& key : keys) benchmark::DoNotOptimize(dil->getlanguageveriable(key, "german"));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

void FreshExtraction(benchmark::State& state) {
    zr::log::setThreshold(zr::log::Level::warn);
    const std::string text = packagedText();
    const std::vector<std::string> keys = englishKeys(text);
    for (auto _ : state)
        for (const std::string& key : keys) {
            zr::lang::LanguageFile file(text, "aaDil");
            benchmark::DoNotOptimize(file.table("german")->lookup(key));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

void PanelFrame(benchmark::State& state) {
    zr::log::setThreshold(zr::log::Level::warn);
    const std::unique_ptr<zr::FontBackend> font = zr::makeTtfFontBackend(zr::findDejaVuSans());
    zr::app::TableWorld world{ZARMASA_DEFAULT_RESOURCES};
    world.scene.setFont(font.get());
    world.prefs.set(zr::table::keys::language, "german");
    world.load(nullptr);
    world.scene.find("info")->get<zr::table::infobuttonscript>()->run(false);
    world.frames(2);
    for (auto _ : state) benchmark::DoNotOptimize(zr::buildUiDrawList(world.scene));
    world.scene.setFont(nullptr);
}

}  // namespace

BENCHMARK(Lookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(FreshExtraction)->Unit(benchmark::kMicrosecond);
BENCHMARK(PanelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
