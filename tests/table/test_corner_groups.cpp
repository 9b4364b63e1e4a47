// The top-right corner group: a row on landscape screens, rows of three on
// portrait ones, laid out again when the window turns.
#include <cmath>
#include <glm/vec2.hpp>

#include "table/widgets3d.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

class CornerGroups : public TableFixture {
protected:
    std::vector<glm::vec3> tiles() {
        std::vector<glm::vec3> at;
        for (ObjectRef t : scene.find(table::names::tarot)->children()) at.push_back(t->position());
        return at;
    }
    // The tiles' places in tile units from the first (x to the right, z up the screen).
    std::vector<glm::ivec2> grid() {
        const auto at = tiles();
        std::vector<glm::ivec2> cells;
        for (const glm::vec3& p : at) {
            const glm::vec3 d = (p - at[0]) / (table::kTileSize + table::kTileGap);
            cells.emplace_back(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.z)));
        }
        return cells;
    }
};

TEST_F(CornerGroups, TheTopRightGroupIsARowInLandscapeAndRowsOfThreeInPortrait) {
    const std::size_t n = tiles().size();
    ASSERT_GE(n, 3u);
    auto expected = [&](bool portrait) {
        std::vector<glm::ivec2> cells;
        for (int i = 0; i < static_cast<int>(n); ++i)
            cells.push_back(portrait ? glm::ivec2(-(i % 3), -(i / 3)) : glm::ivec2(-i, 0));
        return cells;
    };
    EXPECT_EQ(grid(), expected(false));
    scene.screen() = {720, 1280, 96};
    frames(2);
    EXPECT_EQ(grid(), expected(true));
    scene.screen() = {1280, 720, 96};
    frames(2);
    EXPECT_EQ(grid(), expected(false));
}

}  // namespace
}  // namespace zr::testing
