// The picture watch: which frames would look different from the last one drawn.
#include "app/picture.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "../table/table_fixture.h"

namespace zr::testing {
namespace {

// Checks when a change in the scene or the interface list makes the picture count as different
// from the last frame drawn. SetUp spawns one die, lets two frames pass and takes that picture as
// the base with `drawn()`. Each test then alters something and asks `changed()`. Asking leaves the
// base where it is, so small changes add up until `drawn()` is called, and a test calls it after
// each expected change to look at the next one alone.
class Picture : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        die = spawn("d6", {0.3f, -0.05f, 0.2f});
        die->get<RigidBody>()->isKinematic = true;  // stays where the test puts it
        frames(2);
        // An orthographic camera shows twice its `orthographicSize` from bottom to top, so this is
        // the world length of one pixel: a size of 5 on 720 rows gives about 0.0139.
        pixel = 2 * scene.mainCamera()->orthographicSize / static_cast<float>(scene.screen().height);
        ASSERT_TRUE(watch.changed(scene, ui)) << "nothing drawn yet";
        watch.drawn();
    }
    bool changed() { return watch.changed(scene, ui); }
    void nudge(float pixels) { die->setPosition(die->position() + glm::vec3(pixels * pixel, 0, 0)); }

    app::PictureWatch watch;
    UiDrawList ui;
    ObjectRef die;
    float pixel = 0;
};

TEST_F(Picture, AStillFrameIsNotDrawnAgain) {
    EXPECT_FALSE(changed());
    frames(10);
    EXPECT_FALSE(changed()) << "nothing on the table moved";
}

TEST_F(Picture, MotionCountsOnceItAddsUpToAPixel) {
    nudge(0.4f);
    EXPECT_FALSE(changed());
    nudge(0.4f);
    EXPECT_FALSE(changed()) << "0.8 px since the frame drawn";
    nudge(0.4f);
    EXPECT_TRUE(changed()) << "1.2 px since the frame drawn";
    watch.drawn();
    EXPECT_FALSE(changed());
}

TEST_F(Picture, TextsColoursTheInterfaceAndVanishingObjectsCount) {
    die->child(0)->get<TextRenderer>()->text = "6+1";
    EXPECT_TRUE(changed());
    watch.drawn();
    die->child(1)->get<TextRenderer>()->color = Colour(1, 0, 0, 1);
    EXPECT_TRUE(changed());
    watch.drawn();
    ui.push_back(UiDrawCommand{});
    EXPECT_TRUE(changed());
    watch.drawn();
    ui.back().text = "x";
    EXPECT_TRUE(changed());
    watch.drawn();
    scene.destroy(die);
    frames(1);
    EXPECT_TRUE(changed());
}

}  // namespace
}  // namespace zr::testing
