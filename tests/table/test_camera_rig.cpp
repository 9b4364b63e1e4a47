// The table camera: border planes on the view's edges, the view size from the
// scale setting, the S and H keys, sound; and a real throw on the main scene.
#include <cmath>
#include <limits>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "table/camera_rig.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

// Checks the table camera through what the loaded scene shows: border objects found by name and
// tag, the camera's orthographic size, the effect of key presses and the listener's mute state.
// CameraRig supplies the lookups; ViewSize and BadStoredScale build on it and store a scale before
// the scene loads, because they test what creation makes of that value. The other tests change a
// preference or input and then call the rig directly or step frames, since a key press is acted on
// only when a frame runs. RealThrow drives a whole press and release with one die of each listed
// kind.
class CameraRig : public TableFixture {
protected:
    table::kamera& rig() { return *scene.mainCamera()->gameObject().get<table::kamera>(); }
    Camera& camera() { return *scene.mainCamera(); }
    // Borders that are not found are skipped, so an index matches a border number only when all
    // four exist. Check the size before indexing.
    std::vector<ObjectRef> borders() {
        std::vector<ObjectRef> out;
        for (int i = 0; i < 4; ++i)
            if (ObjectRef b = scene.find(table::kamera::borderName(i))) out.push_back(b);
        return out;
    }
};

TEST_F(CameraRig, FourBordersSitOnTheViewEdges) {
    ASSERT_EQ(borders().size(), 4u);
    EXPECT_TRUE(rig().fizikselsinirler);
    const char* tags[4] = {"sol", "sag", "alt", "ust"};
    // The orthographic size is half the view's height, so the aspect ratio gives half the width:
    // size 1 at 1280 x 720 reaches about 1.778 to each side.
    const float halfWidth = camera().orthographicSize * 1280.0f / 720.0f;
    const float expected[4] = {-halfWidth, halfWidth, -camera().orthographicSize, camera().orthographicSize};
    for (int i = 0; i < 4; ++i) {
        ObjectRef b = borders()[static_cast<std::size_t>(i)];
        EXPECT_EQ(b->tag, tags[i]);
        EXPECT_EQ(b->layer(), 2);
        // The table lies in the x-z plane: the first two borders are placed along x, the other two
        // along z.
        const float along = i < 2 ? b->position().x : b->position().z;
        EXPECT_NEAR(along, expected[i], 1e-4) << b->name;
        // The plane's up axis is its inward normal.
        const glm::vec3 up = b->rotation() * glm::vec3(0, 1, 0);
        // The view is centred on the origin, so the negated ground position points inward. A dot
        // product above 0.99 allows a tilt of about 8 degrees.
        EXPECT_GT(glm::dot(up, -glm::normalize(glm::vec3(b->position().x, 0, b->position().z))), 0.99f);
    }
}

TEST_F(CameraRig, AScaleChangeMovesTheBordersNextFrame) {
    auto* responsive = scene.mainCamera()->gameObject().get<table::ResponsiveCamera>();
    responsive->scalemultiplier = 1.5f;
    frames(2);
    EXPECT_FLOAT_EQ(camera().orthographicSize, 1.5f);
    EXPECT_NEAR(scene.find("Borders 3")->position().z, 1.5f, 1e-4);
    // Re-placed borders take the border material.
    EXPECT_FLOAT_EQ(scene.find("Borders 0")->get<BoxCollider>()->material.bounciness, rig().bordermaterial.bounciness);
}

TEST_F(CameraRig, SwitchingBordersOffAndOnNeverDuplicates) {
    // The preference is inverted: 1 takes the borders away and 0 brings them back. The rig reads
    // it again on each call.
    prefs.setInt("fizikselolmayansinirar", 1);
    rig().setfizikselsinirer();
    EXPECT_FALSE(rig().fizikselsinirler);
    rig().setfizikselsinirer();  // removing none does nothing more
    frames(1);
    EXPECT_TRUE(borders().empty());
    prefs.setInt("fizikselolmayansinirar", 0);
    rig().setfizikselsinirer();
    rig().setfizikselsinirer();
    EXPECT_EQ(borders().size(), 4u);
    // borders() takes one object per name and would not reveal a duplicate, so the objects
    // themselves are counted. The name test keeps other objects with the same tag out of the
    // count.
    std::size_t named = 0;
    for (ObjectRef o : scene.findAllWithTag("sag")) named += o->name == "Borders 1";
    EXPECT_EQ(named, 1u);
}

TEST_F(CameraRig, HHidesTheButtonsAndShowsOnlyTwoBack) {
    // The references are taken while everything is still visible, so the later checks do not
    // depend on finding hidden objects by name.
    ObjectRef plus = scene.find("plusgroup"), tarot = scene.find("tarot"), info = scene.findWithTag("infobtn");
    ASSERT_TRUE(info);
    scene.input().pressKey(Key::H);
    frames(1);
    EXPECT_FALSE(plus->activeSelf());
    EXPECT_FALSE(tarot->activeSelf());
    EXPECT_FALSE(info->activeInHierarchy());
    // A frame with the key up makes the next press a new one instead of a continued hold.
    scene.input().releaseKey(Key::H);
    frames(1);
    scene.input().pressKey(Key::H);
    frames(1);
    EXPECT_TRUE(plus->activeSelf());
    EXPECT_TRUE(tarot->activeSelf());
    EXPECT_FALSE(info->activeSelf());  // the info button stays hidden
}

TEST_F(CameraRig, SOpensTheSettingsUnderTheCanvasUnlessLocked) {
    scene.input().pressKey(Key::S);
    frames(1);
    ObjectRef panel = scene.findWithTag("froze");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parent()->name, "Canvas");
    EXPECT_EQ(panel->localPosition(), glm::vec3(0, 1, 0));
    scene.input().releaseKey(Key::S);
    frames(1);
    // Both keys go down while the panel from the first press is still open. A second panel would
    // raise the count below to 2.
    scene.input().pressKey(Key::S);
    scene.input().pressKey(Key::H);
    frames(1);
    EXPECT_EQ(scene.findAllWithTag("froze").size(), 1u);  // locked: S and H do nothing
    EXPECT_TRUE(scene.find("plusgroup"));
}

TEST_F(CameraRig, MuteSwitchesTheListener) {
    prefs.setInt("mute", 1);
    rig().mute();
    EXPECT_TRUE(scene.audio().muted());
    prefs.setInt("mute", 0);
    rig().mute();
    EXPECT_FALSE(scene.audio().muted());
}

// View size from the screen and the stored scale.
struct ViewCase {
    int width, height;
    float stored;        // "scalemultiplier"; 0 = never stored
    float expectedSize;  // orthographic size at creation
};

class ViewSize : public CameraRig, public ::testing::WithParamInterface<ViewCase> {
protected:
    // The cases marked as never stored do write a 0, which must have the same effect as no
    // setting: a multiplier of 1.
    void presetPrefs() override { prefs.setFloat("scalemultiplier", GetParam().stored); }
    // Replaces the fixture's own set-up to choose the screen size. The preference has to be
    // written before the load, because the size is checked as it is at creation.
    void SetUp() override {
        presetPrefs();
        load(nullptr, {GetParam().width, GetParam().height, 96});
    }
};

TEST_P(ViewSize, FollowsTheShorterSideAtCreation) {
    EXPECT_NEAR(camera().orthographicSize, GetParam().expectedSize, 1e-5);
    // Turning the screen keeps dividing by the creation-time shorter side.
    std::swap(scene.screen().width, scene.screen().height);
    frames(1);
    const float multiplier = GetParam().stored == 0 ? 1 : GetParam().stored;
    const float shorter = static_cast<float>(std::min(GetParam().width, GetParam().height));
    // For 720 x 1280 with a stored 2, creation gives 2 * 1280 / 720 = 3.556. Turned, the height is
    // 720 and the divisor is still 720, which gives 2.
    EXPECT_NEAR(camera().orthographicSize, multiplier * static_cast<float>(scene.screen().height) / shorter, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Screens, ViewSize,
                         ::testing::Values(ViewCase{1920, 1080, 0, 1.0f},                // never stored: 1
                                           ViewCase{1080, 1920, 0, 1920.0f / 1080.0f},   // portrait
                                           ViewCase{1280, 720, 1.5f, 1.5f},
                                           ViewCase{720, 1280, 2.0f, 2.0f * 1280.0f / 720.0f}));

// A damaged stored scale reads as never stored: the view keeps its own size.
class BadStoredScale : public CameraRig, public ::testing::WithParamInterface<float> {
protected:
    void presetPrefs() override { prefs.setFloat("scalemultiplier", GetParam()); }
    void SetUp() override {
        // The capture must exist before the load to catch a message written during creation. It
        // ends with this method, so the count is copied into a member.
        log::Capture log;
        CameraRig::SetUp();
        // Extra frames would expose a message that is repeated on every frame.
        frames(3);
        refusals = log.count("'scalemultiplier'");
    }
    int refusals = 0;
};

TEST_P(BadStoredScale, ReadsAsTheDefaultWithOneLogLine) {
    EXPECT_EQ(refusals, 1);
    EXPECT_FLOAT_EQ(camera().orthographicSize, 1.0f);
    EXPECT_FLOAT_EQ(scene.mainCamera()->gameObject().get<table::ResponsiveCamera>()->scalemultiplier, 1.0f);
    ObjectRef die = spawn("d6");
    frames(120);
    // At size 1 the 16:9 view reaches 16/9 to each side. The comparison also fails if the position
    // has become NaN.
    EXPECT_LT(std::abs(die->position().x), 16.0f / 9.0f) << "the die stays on the table";
}

// The last value is finite and positive but still refused, so the accepted range has a lower bound
// above 0.1.
INSTANTIATE_TEST_SUITE_P(Values, BadStoredScale,
                         ::testing::Values(std::nanf(""), 1e30f, -1.0f, std::numeric_limits<float>::infinity(), 0.1f));

// A real throw: a press held on the table for half a second, then released.
class RealThrow : public TableFixture {};

TEST_F(RealThrow, DiceRestInsideTheViewShowingTheirUpwardFace) {
    const char* kinds[] = {"d4", "d6", "d8", "d10", "d100", "d12", "d20", "coin"};
    std::vector<std::pair<ObjectRef, std::string>> dice;
    for (const char* k : kinds) dice.emplace_back(spawn(k), k);
    frames(150);
    scene.input().movePointer({640, 360});
    scene.input().pressButton(Button::Primary);
    // Thirty frames make the half-second hold, at 60 frames a second; the wait after the release
    // is then six seconds.
    frames(30);
    scene.input().releaseButton(Button::Primary);
    frames(360);
    Camera& cam = *scene.mainCamera();
    for (auto& [die, kind] : dice) {
        ASSERT_TRUE(die) << kind;
        const glm::vec3 v = cam.worldToViewport(die->position());
        EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << kind << " left the view";
        // The expected text comes from the die's final rotation, so the test holds for whatever
        // face the throw brings up.
        EXPECT_EQ(displayText(die), table::upwardValue(table::shapeOf(kind), die->rotation())) << kind;
    }
}

}  // namespace
}  // namespace zr::testing
