// The floating d20: face readings from the shared face table, keep-in-view,
// cloning under the pointer, the reset, the deck shelf's off height, a long
// drift that stays between table and camera, and a die missing its partners.
#include <cmath>

#include "../table/table_fixture.h"
#include "decks/decks.h"
#include "decks/floating_d20.h"
#include "platform/render/camera.h"

namespace zr::testing {
namespace {

class FloatingD20 : public TableFixture {
protected:
    ObjectRef die() { return scene.find("floatingd20"); }
    decks::randomrotation& rr() { return *die()->get<decks::randomrotation>(); }
    std::string label() { return rr().katsayi->get<TextRenderer>()->text; }
    std::size_t clones() { return scene.findAllWithTag("kopya").size(); }
    Camera& camera() { return *scene.mainCamera(); }

    // Points at the die (or at `elsewhere` pixels from it) and presses the middle button for one frame.
    void middleClick(glm::vec2 elsewhere = {0, 0}) {
        const glm::vec3 at = camera().worldToScreen(die()->position());
        scene.input().movePointer(glm::vec2(at) + elsewhere);
        frames(1);  // the pointer comes to rest over the die first
        scene.input().pressButton(Button::Middle);
        frames(1);
        scene.input().releaseButton(Button::Middle);
        frames(1);
    }
};

TEST_F(FloatingD20, ReadsTheFaceTableWithHalfEvenRounding) {
    struct Case {
        glm::vec3 euler;
        int value;  // -1: no row matches
    } cases[] = {
        {{53.4f, 17, 343.6f}, 2},   // x 53, z 344: face 2 (the angle about y plays no part)
        {{53.5f, 0, 344}, -1},      // x rounds to 54: no row
        {{52.5f, 0, 125}, 8},       // x rounds to 52: face 8
        {{309, 90, 235}, 1},
        {{51, 0, 54}, 20},
    };
    for (const Case& c : cases) {
        die()->setLocalEulerAngles(c.euler);
        int found = -1;
        for (const glm::vec3& row : rr().zarlar)
            if (rr().d20int(row) >= 0) found = rr().d20int(row);
        EXPECT_EQ(found, c.value) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
    // The rows are the shared table's, in face order.
    ASSERT_EQ(rr().zarlar.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(rr().zarlar[i].x, table::kFloatingD20Faces[i].eulerX);
        EXPECT_EQ(rr().zarlar[i].z, static_cast<float>(i + 1));
    }
}

TEST_F(FloatingD20, LabelShowsTheReadingAndKeepsItWhenNoRowMatches) {
    die()->setLocalEulerAngles({53.4f, 17, 343.6f});
    frames(1);
    EXPECT_EQ(label(), "(d20) 2");
    EXPECT_EQ(rr().ideger, 2);
    die()->setLocalEulerAngles({53.5f, 0, 344});
    frames(1);
    EXPECT_EQ(label(), "(d20) 2");
}

TEST_F(FloatingD20, PushedToAnEdgeComesBackAtTenPercentAtTheSameHeight) {
    const float height = die()->position().y;
    for (glm::vec2 outside : {glm::vec2(1.3f, 0.5f), glm::vec2(-0.4f, -0.2f), glm::vec2(0.5f, 1.05f)}) {
        const float depth = camera().worldToViewport(die()->position()).z;
        die()->setPosition(camera().viewportToWorld({outside, depth}));
        frames(1);
        const glm::vec3 v = camera().worldToViewport(die()->position());
        EXPECT_NEAR(v.x, std::clamp(outside.x, 0.1f, 0.9f), 2e-3f);
        EXPECT_NEAR(v.y, std::clamp(outside.y, 0.1f, 0.9f), 2e-3f);
        EXPECT_NEAR(die()->position().y, height, 0.05f);
    }
}

TEST_F(FloatingD20, OneCloneForEachMiddlePressOverTheDieAndNoneElsewhere) {
    middleClick();
    EXPECT_EQ(clones(), 1u);
    EXPECT_TRUE(rr().klonuretildimi);
    middleClick();
    EXPECT_EQ(clones(), 2u);
    middleClick({300, -200});
    EXPECT_EQ(clones(), 2u);
    // The clone is a table die: a press on it counts as a table press.
    ObjectRef clone = scene.findWithTag("kopya");
    EXPECT_TRUE(table::isTableTarget(*clone));
}

TEST_F(FloatingD20, NoCloneOrResetWhileTheShelfRoundsToThirteen) {
    ObjectRef shelf = scene.findWithTag("deckof");
    ASSERT_TRUE(shelf);
    // An open deck screen lowers the shelf; a screen root of its own counts as one.
    ObjectRef screen = scene.create("screen");
    screen->tag = "deckof";
    frames(1);
    EXPECT_FLOAT_EQ(shelf->position().y, decks::kDeckShelfLowered);
    middleClick();
    EXPECT_EQ(clones(), 0u);
    const glm::vec3 moved = die()->position();
    scene.input().pressKey(Key::Escape);
    scene.destroy(screen);
    frames(30);
    // The deck closed while Escape was down: the shelf waits for the release.
    EXPECT_FLOAT_EQ(shelf->position().y, decks::kDeckShelfLowered);
    EXPECT_NE(die()->position(), rr().zarpozisyonu);
    EXPECT_NEAR(glm::length(die()->position() - moved), 0, 0.5f);
    scene.input().releaseKey(Key::Escape);
    frames(1);
    EXPECT_FLOAT_EQ(shelf->position().y, decks::kDeckScreenHeight);
    shelf->setPosition({0, 12.6f, 0});
    shelf->get<decks::deckshelf>()->enabled = false;
    middleClick();
    EXPECT_EQ(clones(), 0u);
}

TEST_F(FloatingD20, EscapeHeldClearsTheClonesAndPinsTheDie) {
    middleClick();
    middleClick();
    ASSERT_EQ(clones(), 2u);
    frames(60);
    const std::string shown = label();
    scene.input().pressKey(Key::Escape);
    frames(1);
    EXPECT_EQ(clones(), 0u);  // destroyed at the first step, gone at the end of that frame
    for (int i = 0; i < 120; ++i) {
        frames(1);
        EXPECT_NEAR(glm::length(die()->position() - rr().zarpozisyonu), 0, 1e-4f) << "frame " << i;
    }
    scene.input().releaseKey(Key::Escape);
    EXPECT_EQ(label(), shown);  // after a clone the reset keeps the label
}

TEST_F(FloatingD20, BeforeAnyCloneTheResetClearsTheLabel) {
    frames(1);
    EXPECT_EQ(label(), "(d20) 20");  // the die starts on face 20
    die()->setLocalEulerAngles({53.5f, 0, 344});  // matches no row: the label would stay
    scene.input().pressButton(Button::Secondary);
    frames(2);
    scene.input().releaseButton(Button::Secondary);
    EXPECT_EQ(label(), "");
}

TEST_F(FloatingD20, DriftsForAMinuteBetweenTableAndCameraInsideTheView) {
    const glm::vec3 start = die()->position();
    float travelled = 0;
    for (int second = 0; second < 60; ++second) {
        frames(60);
        const glm::vec3 p = die()->position();
        const glm::vec3 v = camera().worldToViewport(p);
        ASSERT_GT(p.y, 0.5f) << "second " << second;
        ASSERT_LE(p.y, rr().tavan + 1e-4f) << "second " << second;
        ASSERT_LT(p.y, camera().gameObject().position().y - camera().nearClip);
        ASSERT_GE(v.x, 0.1f - 1e-3f);
        ASSERT_LE(v.x, 0.9f + 1e-3f);
        ASSERT_GE(v.y, 0.1f - 1e-3f);
        ASSERT_LE(v.y, 0.9f + 1e-3f);
        travelled = std::max(travelled, glm::length(glm::vec2(p.x - start.x, p.z - start.z)));
    }
    EXPECT_GT(travelled, 0.01f);  // it does drift
}

// A die without the deck shelf, the deck button or a label: it drifts and
// reads, and the clone and reset steps are skipped.
TEST_F(FloatingD20, ToleratesMissingPartners) {
    scene.destroy(scene.findWithTag("deckof"));
    frames(1);
    ObjectRef bare = scene.create("bare");
    bare->setPosition({0, 4, 0});
    addSphereCollider(*bare);
    bare->add<RigidBody>().useGravity = false;
    auto& r = bare->add<decks::randomrotation>();
    scene.flushCreations();
    EXPECT_FALSE(r.domt);
    EXPECT_FALSE(r.clonesAllowed());
    scene.input().pressKey(Key::Escape);
    scene.input().pressButton(Button::Middle);
    frames(3);
    EXPECT_EQ(clones(), 0u);
    // The main die's shelf is gone too: no reset, no crash.
    EXPECT_NE(die()->position(), rr().zarpozisyonu);
}

}  // namespace
}  // namespace zr::testing
