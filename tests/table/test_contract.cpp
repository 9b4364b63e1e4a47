// The scene contract: the pointer-target holder, the lock, and the menu
// group shrinker of the camera rig.
#include "table/camera_rig.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

class Contract : public TableFixture {
protected:
    ObjectRef holderItem() { return table::heldItem(scene); }
    // A press and release with the pointer over the floor, away from everything.
    void pressTable() {
        scene.input().movePointer({900, 300});
        scene.input().pressButton(Button::Primary);
        frames(1);
    }
    void releaseTable() {
        scene.input().releaseButton(Button::Primary);
        frames(1);
    }
};

TEST_F(Contract, APressDuringAPanelNeverFillsTheHolderEvenAfterItCloses) {
    ObjectRef panel = scene.create("panel");
    panel->tag = "froze";
    pressTable();
    EXPECT_FALSE(holderItem());
    scene.destroy(panel);
    frames(1);
    EXPECT_FALSE(holderItem());  // the press that began under the lock stays empty
    releaseTable();
    pressTable();
    EXPECT_EQ(holderItem(), scene.find("yer"));  // the next press fills it
    releaseTable();
    EXPECT_FALSE(holderItem());
}

TEST_F(Contract, APressOnAnObjectWithoutTheMarkerNeverThrows) {
    ObjectRef die = spawn("d6");
    frames(120);
    // A collider with no itemdetection, lying over the table under the pointer.
    ObjectRef block = scene.create("block");
    block->setPosition(scene.mainCamera()->screenToWorld({900, 300, 8}));
    auto& box = block->add<BoxCollider>();
    box.setSize({0.3f, 0.3f, 0.3f});
    box.isTrigger = true;
    frames(1);
    pressTable();
    frames(5);
    EXPECT_FALSE(holderItem());
    EXPECT_TRUE(die->child(0)->activeSelf());  // never thrown
    releaseTable();
}

// sinirscript: a reference point inside a group shrinks the group until it lies inside a marker.
class MenuShrinker : public TableFixture {
protected:
    void build(float pointX, float markerX) {
        group = scene.create("menu");
        point = scene.create("reference", group);
        point->setLocalPosition({pointX, 0, 0});
        marker = scene.create("marker");
        marker->setPosition({markerX, 0, 10});
        auto& s = point->add<table::sinirscript>();
        s.scale = group;
        s.sinirx = marker;
        s.siniry = marker;
        s.zarmenusu = group;
        scene.flushCreations();
    }
    ObjectRef group, point, marker;
};

TEST_F(MenuShrinker, ShrinksInTenthsUntilThePointIsInside) {
    build(2.0f, 1.0f);  // landscape: the point's x must not pass the marker's
    EXPECT_NEAR(group->localScale().x, 0.5f, 1e-4);
    EXPECT_LE(point->position().x, 1.0f + 1e-4f);
}

TEST_F(MenuShrinker, APointExactlyOnTheMarkerNeitherResetsNorShrinks) {
    build(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(group->localScale().x, 1.0f);
}

TEST_F(MenuShrinker, AMarkerItCanNeverReachStopsBeforeTheScaleTurnsNegative) {
    build(1.0f, -1.0f);  // no positive scale brings x = +1 left of -1
    EXPECT_GT(group->localScale().x, 0.0f);
}

}  // namespace
}  // namespace zr::testing
