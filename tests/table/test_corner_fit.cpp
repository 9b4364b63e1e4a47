// The corner controls stay on screen and apart when the window changes after start,
// the add-dice menu fits between them (a row right of its toggle on landscape
// screens, a column beside the group's own on portrait ones), and so does the help.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "table/panel_opener.h"
#include "table/camera_rig.h"
#include "table/layout.h"
#include "table/spawning.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

struct Tile {
    std::string name;
    glm::vec2 lo, hi;  // viewport units
};

class CornerFit : public TableFixture {
protected:
    Tile onView(const ObjectRef& tile) {
        const Camera& cam = *scene.mainCamera();
        const Bounds b = tile->get<MeshRenderer>()->worldBounds();
        const glm::vec3 a = cam.worldToViewport(b.min), c = cam.worldToViewport(b.max);
        return {tile->name.str(), glm::min(glm::vec2(a), glm::vec2(c)), glm::max(glm::vec2(a), glm::vec2(c))};
    }
    // Every control tile the three corner groups show, the open menu's spawn buttons too.
    std::vector<Tile> tiles() {
        std::vector<Tile> out;
        for (const char* group : {"plusgroup", "tarot", "deger"}) {
            for (const ObjectRef& tile : scene.find(group)->children()) {
                if (tile->activeInHierarchy() && tile->get<MeshRenderer>()) out.push_back(onView(tile));
            }
        }
        for (const ObjectRef& tile : menuTiles())
            if (tile->activeInHierarchy()) out.push_back(onView(tile));
        return out;
    }
    // The spawn buttons in the menu's order.
    std::vector<ObjectRef> menuTiles() {
        std::vector<ObjectRef> out;
        for (const auto& kind : table::dieKinds()) out.push_back(scene.find("bar")->findInChildren(kind.buttonName));
        return out;
    }
    ObjectRef menu() { return scene.find("bar")->child(0); }
    // How near the menu's turn is to `degrees` about the view axis (1: the same turn).
    float turnedBy(float degrees) {
        return std::abs(glm::dot(menu()->localRotation(), glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1))));
    }
    void resize(int w, int h) {
        scene.screen().width = w;
        scene.screen().height = h;
        frames(3);
    }
    void openMenu() {
        ASSERT_TRUE(table::fakeBarButton(scene, "ac"));
        frames(2);
    }
    float fitted() { return scene.findComponents<table::cornerfit>().front()->scale(); }
    Tile help() { return onView(scene.find("info")); }
    Tile leftmostTopRight() {
        Tile out{"", glm::vec2(2), glm::vec2(2)};
        for (const ObjectRef& tile : scene.find("tarot")->children())
            if (tile->get<MeshRenderer>() && onView(tile).lo.x < out.lo.x) out = onView(tile);
        return out;
    }
};

TEST_F(CornerFit, ControlsStayOnScreenAndApartAtEverySize) {
    const int sizes[][2] = {{360, 640}, {500, 900}, {1280, 300}, {720, 1280}, {1280, 720}};
    for (bool open : {false, true}) {
        if (open) openMenu();
        for (const auto& size : sizes) {
            resize(size[0], size[1]);
            const std::string at = std::to_string(size[0]) + "x" + std::to_string(size[1]) + (open ? " open" : "");
            const std::vector<Tile> all = tiles();
            ASSERT_GE(all.size(), open ? 14u : 4u);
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
}

TEST_F(CornerFit, AFlatWindowDrawsTheControlsSmaller) {
    resize(1280, 300);
    EXPECT_LT(fitted(), 1.0f);
    resize(1280, 720);
    EXPECT_FLOAT_EQ(fitted(), 1.0f);
}

TEST_F(CornerFit, TheMenuIsARowShrunkShortOfTheTopRightButtonsOnLandscapeScreens) {
    openMenu();
    // Ten tiles right of the toggle reach past the top-right group at 1280 x 720: drawn smaller.
    EXPECT_LT(menu()->localScale().x, 1.0f);
    EXPECT_GT(menu()->localScale().x, 0.5f);
    const std::vector<ObjectRef> row = menuTiles();
    for (std::size_t i = 1; i < row.size(); ++i) {
        EXPECT_NEAR(row[i]->position().z, row[0]->position().z, 1e-4) << row[i]->name.str();
        EXPECT_GT(row[i]->position().x, row[i - 1]->position().x) << row[i]->name.str();
    }
    EXPECT_LT(onView(scene.find("fircabutton")).hi.x, leftmostTopRight().lo.x);
    // With room for the whole row it is drawn as built again.
    resize(1920, 720);
    EXPECT_FLOAT_EQ(menu()->localScale().x, 1.0f);
    EXPECT_LT(onView(scene.find("fircabutton")).hi.x, leftmostTopRight().lo.x);
}

TEST_F(CornerFit, OnPortraitScreensTheMenuTurnsIntoAnUprightColumnAboveTheHelpButton) {
    openMenu();
    resize(720, 1280);
    EXPECT_GT(turnedBy(-90), 1 - 1e-4f);
    const std::vector<ObjectRef> column = menuTiles();
    const glm::quat upright = scene.find("bar")->rotation();
    for (std::size_t i = 0; i < column.size(); ++i) {
        if (i > 0) {
            EXPECT_NEAR(column[i]->position().x, column[0]->position().x, 1e-4) << column[i]->name.str();
            EXPECT_LT(column[i]->position().z, column[i - 1]->position().z) << column[i]->name.str();
        }
        // Captions read upright: every tile lies as the toggle does.
        EXPECT_GT(std::abs(glm::dot(column[i]->rotation(), upright)), 1 - 1e-4f) << column[i]->name.str();
    }
    EXPECT_FLOAT_EQ(menu()->localScale().x, 1.0f);
    // Taller than the room above the help button: drawn smaller, still above it.
    resize(500, 900);
    EXPECT_LT(menu()->localScale().x, 1.0f);
    EXPECT_GT(onView(scene.find("fircabutton")).lo.y, help().hi.y);
    // Back to landscape: a row again, level with the toggle.
    resize(1280, 720);
    EXPECT_GT(turnedBy(0), 1 - 1e-4f);
    EXPECT_NEAR(scene.find("fircabutton")->position().z, scene.find("bar")->position().z, 1e-4);
}

TEST_F(CornerFit, TheHelpPanelShrinksIntoAFlatWindowAndStaysFitted) {
    ObjectRef root = scene.find("info")->get<table::infobuttonscript>()->run(false);
    ASSERT_TRUE(root);
    frames(2);
    ObjectRef panel = root->findInChildren("Panel"), room = root->findInChildren("room");
    ObjectRef frame = root->findInChildren("frame");
    ASSERT_TRUE(panel && room && frame);
    EXPECT_FLOAT_EQ(panel->localScale().x, 1.0f) << "never drawn larger than built";
    resize(1280, 300);
    const glm::vec3 fitted = room->localScale();
    frames(3);
    EXPECT_NEAR(glm::distance(room->localScale(), fitted), 0, 1e-5) << "a fitted frame stays as it is";
    // The frame fills the view the shorter way; the panel takes that scale and lies on screen.
    const Canvas& canvas = *canvasOf(*panel);
    const UiRect view = canvas.rect(), edges = frame->get<RectTransform>()->canvasRect();
    EXPECT_NEAR(std::max(edges.h / view.h, edges.w / view.w), 1, 1e-3);
    EXPECT_LT(panel->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(panel->localScale().x, fitted.x);
    const UiRect shown = panel->get<RectTransform>()->canvasRect();
    EXPECT_TRUE(shown.x >= 0 && shown.y >= 0 && shown.x + shown.w <= view.w && shown.y + shown.h <= view.h);
    resize(1280, 720);
    EXPECT_FLOAT_EQ(panel->localScale().x, 1.0f);
}

// Opened on a landscape screen the help is wide; turned upright it takes the narrow
// layout rather than staying wide and drawn small, and back again.
TEST_F(CornerFit, TheHelpPanelTakesTheNarrowLayoutWhenTheWindowTurnsUpright) {
    ObjectRef root = scene.find("info")->get<table::infobuttonscript>()->run(false);
    ASSERT_TRUE(root);
    frames(2);
    ObjectRef panel = root->findInChildren("Panel");
    ASSERT_TRUE(panel);
    const auto* rect = panel->get<RectTransform>();
    const glm::vec2 wide = rect->sizeDelta;
    resize(720, 1280);
    frames(2);
    EXPECT_LT(rect->sizeDelta.x, wide.x);
    EXPECT_GT(rect->sizeDelta.y, wide.y) << "more lines";
    EXPECT_FLOAT_EQ(panel->localScale().x, 1.0f) << "narrow enough to be drawn as built";
    resize(1280, 720);
    frames(2);
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, wide.x);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, wide.y);
}

}  // namespace
}  // namespace zr::testing
