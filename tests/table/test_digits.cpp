// Face numbers are big enough to read at the default scale.
#include <algorithm>

#include "platform/render/camera.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

class Digits : public TableFixture, public ::testing::WithParamInterface<const char*> {};

// Digits of DejaVu Sans stand about 0.73 of the em height.
constexpr float kDigitHeightPerEm = 0.73f;

TEST_P(Digits, StandAtLeastFourteenPixelsTallAtTheDefaultScale) {
    ObjectRef die = spawn(GetParam());
    frames(2);  // the global dice scale has reached the dice
    const float pixelsPerUnit = static_cast<float>(scene.screen().height) / (2 * scene.mainCamera()->orthographicSize);
    float smallest = 1e9f;
    for (std::size_t c = 1; c < die->childCount(); ++c) {
        ObjectRef face = die->child(c);
        const auto* t = face->get<TextRenderer>();
        if (!t || t->text.empty()) continue;
        smallest = std::min(smallest, t->shownSize() * face->worldScale().y * pixelsPerUnit * kDigitHeightPerEm);
    }
    EXPECT_GE(smallest, 14.0f) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Kinds, Digits, ::testing::Values("d4", "d6", "d8", "d10", "d100", "d12", "d20", "coin", "d_custom"));

}  // namespace
}  // namespace zr::testing
