// What a draw costs: one press of a deck button (the old screen closed, a new
// screen built, the card picked, its texts read and its picture set) and the
// frame that follows, for the picture deck and the playing cards, with the
// real image decoder (the pictures are decoded on the first draw and kept).
//
//   ./build-test/bench/decks_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

#include "app/table_world.h"
#include "decks/deck_screen.h"
#include "decks/decks.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/media/image_sdl.h"

namespace {

void drawFrom(benchmark::State& state, std::string_view button) {
    zr::log::setThreshold(zr::log::Level::warn);
    const std::unique_ptr<zr::ImageCodec> images = zr::makeSdlImageCodec();
    zr::app::TableWorld world{ZARMASA_DEFAULT_RESOURCES};
    world.load(images.get());
    auto* deck = world.scene.find(button)->get<zr::decks::tarotbutton>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(deck->desteolustur());
        world.frames(1);
    }
}

void PictureDraw(benchmark::State& state) { drawFrom(state, zr::decks::kPictureDeckButton); }
void PlayingCardDraw(benchmark::State& state) { drawFrom(state, zr::decks::kPlayingDeckButton); }

}  // namespace

BENCHMARK(PictureDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlayingCardDraw)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
