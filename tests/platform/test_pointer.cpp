// Pointer notifications on colliders through a scripted input: press-begin,
// press-end (to where the press began), over and leave, frame by frame; layer 2
// is not picked; the interface hook keeps a press from the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

using namespace zr;

namespace {

// Logs "name:event@frame" into a shared journal.
class PointerLog : public Cloneable<PointerLog> {
public:
    std::vector<std::string>* journal = nullptr;
    void note(const char* what) {
        journal->push_back(gameObject().name + ":" + what + "@" + std::to_string(scene().time().frameCount));
    }
    void onPressBegin() override { note("begin"); }
    void onPressEnd() override { note("end"); }
    void onPointerOver() override { note("over"); }
    void onPointerLeave() override { note("leave"); }
};

// The table camera (orthographic, size 1, 1920 × 1080, looking down from y = 10)
// with two boxes on the table: "a" at x = -1 (screen x 420) and "b" at x = +1 (1500).
class PointerTest : public ::testing::Test {
protected:
    Scene scene;
    std::vector<std::string> journal;
    ObjectRef a, b;
    static constexpr glm::vec2 kOverA{420, 540}, kOverB{1500, 540}, kOverNothing{960, 540};

    void SetUp() override {
        scene.screen().width = 1920;
        scene.screen().height = 1080;
        ObjectRef cam = scene.create("Main Camera");
        cam->setPosition({0, 10, 0});
        cam->setRotation(quatFromEuler({90, 0, 0}));
        cam->add<Camera>().orthographicSize = 1;
        a = box("a", {-1, 0, 0});
        b = box("b", {1, 0, 0});
        scene.flushCreations();
    }

    ObjectRef box(const std::string& name, const glm::vec3& at) {
        ObjectRef o = scene.create(name);
        o->setPosition(at);
        o->add<BoxCollider>().setSize(glm::vec3(0.4f));
        o->add<PointerLog>().journal = &journal;
        return o;
    }

    // One frame of input: where the pointer is, and what the primary button does.
    enum class Press { Hold, Down, Up };
    void frame(glm::vec2 pointer, Press press = Press::Hold) {
        scene.input().movePointer(pointer);
        if (press == Press::Down) scene.input().pressButton(Button::Primary);
        if (press == Press::Up) scene.input().releaseButton(Button::Primary);
        scene.step(1 / 60.f);
        scene.input().endFrame();
    }
};

TEST_F(PointerTest, PressOverAndLeaveReachTheRightObjectsInTheRightFrames) {
    frame(kOverA);               // 0: hover a (bodies exist before the first physics step)
    frame(kOverA, Press::Down);  // 1: press on a
    frame(kOverB);               // 2: dragged off a onto b
    frame(kOverB, Press::Up);    // 3: released over b: the press ends on a
    frame(kOverNothing);         // 4: off everything
    frame(kOverNothing);         // 5: nothing more
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "a:over@0",
                           "a:begin@1", "a:over@1",
                           "a:leave@2", "b:over@2",
                           "a:end@3", "b:over@3",
                           "b:leave@4",
                       }));
    EXPECT_FALSE(scene.pointer().pressed);
}

TEST_F(PointerTest, PressBegunOnNothingEndsNowhere) {
    frame(kOverNothing, Press::Down);
    frame(kOverA, Press::Up);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:over@1"}));
}

TEST_F(PointerTest, ObjectOnTheIgnoreRaycastLayerIsNotPicked) {
    // A wide slab above a, like a border plane, on layer 2: the ray goes through it.
    ObjectRef slab = box("slab", {-1, 1, 0});
    slab->get<BoxCollider>()->setSize({3, 0.1f, 3});
    slab->setLayer(kLayerIgnoreRaycast);
    scene.flushCreations();
    frame(kOverA, Press::Down);
    frame(kOverA, Press::Up);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:begin@0", "a:over@0", "a:end@1", "a:over@1"}));

    // Alone under the pointer, it gives nothing.
    a->setActive(false);
    journal.clear();
    frame(kOverA, Press::Down);
    frame(kOverA, Press::Up);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PointerTest, InterfaceHookKeepsThePressFromTheTable) {
    bool overInterface = true;
    scene.interfacePointerHook = [&](Scene&) { return overInterface; };
    frame(kOverA, Press::Down);  // 0: the interface takes it
    frame(kOverA, Press::Up);    // 1
    EXPECT_TRUE(journal.empty());

    overInterface = false;
    frame(kOverA);               // 2: hover reaches the table again
    overInterface = true;
    frame(kOverA);               // 3: pointer over the interface: the table object is left
    EXPECT_EQ(journal, (std::vector<std::string>{"a:over@2", "a:leave@3"}));
}

TEST_F(PointerTest, DestroyedPressTargetGetsNoPressEnd) {
    frame(kOverA, Press::Down);
    scene.destroy(a);
    frame(kOverB);  // a goes at the end of this frame
    journal.clear();
    frame(kOverB, Press::Up);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:over@2"}));
    EXPECT_FALSE(scene.pointer().pressed);
}

TEST_F(PointerTest, MovedColliderIsPickedWhereItIsNow) {
    frame(kOverNothing);
    a->setPosition({0, 0, 0});  // moved under the pointer between frames
    frame(kOverNothing, Press::Down);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:begin@1", "a:over@1"}));
}

}  // namespace
