// The corner controls stay on screen and apart when the window changes after start.
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "table/layout.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

struct Tile {
    std::string name;
    glm::vec2 lo, hi;  // viewport units
};

class CornerFit : public TableFixture {
protected:
    // Every control tile the three corner groups show, the add-dice bar's content aside.
    std::vector<Tile> tiles() {
        std::vector<Tile> out;
        const Camera& cam = *scene.mainCamera();
        for (const char* group : {"plusgroup", "tarot", "deger"}) {
            for (const ObjectRef& tile : scene.find(group)->children()) {
                const auto* r = tile->activeInHierarchy() ? tile->get<MeshRenderer>() : nullptr;
                if (!r) continue;
                const Bounds b = r->worldBounds();
                const glm::vec3 a = cam.worldToViewport(b.min), c = cam.worldToViewport(b.max);
                out.push_back({tile->name.str(), glm::min(glm::vec2(a), glm::vec2(c)), glm::max(glm::vec2(a), glm::vec2(c))});
            }
        }
        return out;
    }
    void resize(int w, int h) {
        scene.screen().width = w;
        scene.screen().height = h;
        frames(3);
    }
    float fitted() { return scene.findComponents<table::cornerfit>().front()->scale(); }
};

TEST_F(CornerFit, ControlsStayOnScreenAndApartAtEverySize) {
    const int sizes[][2] = {{360, 640}, {500, 900}, {1280, 300}, {720, 1280}, {1280, 720}};
    for (const auto& size : sizes) {
        resize(size[0], size[1]);
        const std::string at = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        const std::vector<Tile> all = tiles();
        ASSERT_GE(all.size(), 4u);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Tile& t = all[i];
            EXPECT_TRUE(t.lo.x >= 0 && t.lo.y >= 0 && t.hi.x <= 1 && t.hi.y <= 1) << t.name << " off screen at " << at;
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const Tile& u = all[j];
                const bool overlap = t.lo.x < u.hi.x && u.lo.x < t.hi.x && t.lo.y < u.hi.y && u.lo.y < t.hi.y;
                EXPECT_FALSE(overlap) << t.name << " and " << u.name << " overlap at " << at;
            }
        }
    }
    EXPECT_FLOAT_EQ(fitted(), 1.0f) << "back at the start size, the controls are as built";
}

TEST_F(CornerFit, AFlatWindowDrawsTheControlsSmaller) {
    resize(1280, 300);
    EXPECT_LT(fitted(), 1.0f);
    resize(1280, 720);
    EXPECT_FLOAT_EQ(fitted(), 1.0f);
}

}  // namespace
}  // namespace zr::testing
