// The scene contract: frame order, creation timing, destruction, lookups,
// copies with remapped references, Euler angles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"

using namespace zr;

namespace {

// Shared by all Recorders and all tests in this program, so SetUp empties it. Tests clear it again
// after their setup steps to look at one frame alone.
std::vector<std::string> journal;

// Records every callback it gets, prefixed by its object's name.
class Recorder : public Cloneable<Recorder> {
public:
    int field = 0;
    // Starts at -1 so that "never created" differs from "created while field was still 0".
    int fieldSeenOnCreation = -1;
    ObjectRef partner;
    void note(const std::string& what) { journal.push_back(gameObject().name + ":" + what); }
    void onCreated() override {
        fieldSeenOnCreation = field;
        note("created");
    }
    void onPhysicsStep() override { note("physics"); }
    void onFrame() override { note("frame"); }
    void onAfterFrame() override { note("after"); }
    void onDestroyed() override { note("destroyed"); }
    // Lets Scene::copy() point partner at the copied object when the original target was copied
    // too. Without it, the copy would keep pointing into the original subtree.
    void remapReferences(const ReferenceMap& map) override { map.remap(partner); }
};

// Instantiates a template from its frame callback and sets a field right after.
class Spawner : public Cloneable<Spawner> {
public:
    ObjectRef spawned;
    void onFrame() override {
        // Spawns once; later frames find the reference set and return.
        if (spawned) return;
        spawned = scene().instantiate(TemplateRef{"thing"});
        // Set after instantiate() has returned. The Recorder sees 42 in onCreated() only if
        // creation is held back until this callback has finished.
        spawned->get<Recorder>()->field = 42;
    }
};

// Removes itself from its creation, or from its frame callback; writes a
// field after removing itself, which must still be its own memory.
class SelfRemover : public Cloneable<SelfRemover> {
public:
    bool inFrame = false;
    int after = 0;
    void onCreated() override {
        if (!inFrame) leave();
    }
    // No check of inFrame is needed: with it false, the component has already removed itself in
    // onCreated() and gets no frame.
    void onFrame() override { leave(); }

private:
    void leave() {
        gameObject().removeComponent(*this);
        // Touches this object after its removal, so the scene has to keep the memory alive until
        // the running callback returns.
        after = 1;
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        // The builder makes a plain object with a Recorder. Tests see the instance as
        // "thing(Clone)", so the suffix comes from instantiate(), not from here.
        scene.registerTemplate("thing", [](Scene& s) {
            ObjectRef o = s.create("thing");
            o->add<Recorder>();
            return o;
        });
    }
    void frame() { scene.step(0.02f); }  // exactly one physics step per frame
    Scene scene;
};

TEST_F(SceneTest, OneFrameRunsPhysicsThenFrameThenAfterThenDestruction) {
    ObjectRef a = scene.create("a");
    a->add<Recorder>();
    // Gets the "created" entry out of the way, so that the journal cleared next holds just the
    // passes of one frame.
    scene.flushCreations();
    journal.clear();
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:physics", "a:frame", "a:after"}));

    journal.clear();
    // Only marks the object; onDestroyed() runs inside the frame() that follows, after the passes
    // that skip it.
    scene.destroy(a);
    frame();
    // A destroyed object gets no more callbacks, only its destruction at the end of the frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:destroyed"}));
}

TEST_F(SceneTest, CreationSeesFieldsSetRightAfterInstantiation) {
    ObjectRef s = scene.create("spawner");
    s->add<Spawner>();
    // Creates the Spawner now, so the single frame below already runs its onFrame().
    scene.flushCreations();
    frame();
    ObjectRef spawned = s->get<Spawner>()->spawned;
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->name, "thing(Clone)");
    EXPECT_EQ(spawned->get<Recorder>()->fieldSeenOnCreation, 42);
}

TEST_F(SceneTest, CreationWaitsForCodeOutsideCallbacksUntilFlushOrStep) {
    ObjectRef t = scene.instantiate(TemplateRef{"thing"});
    t->get<Recorder>()->field = 7;
    // No callback is running, yet creation still waits, which leaves the caller time to set
    // fields.
    EXPECT_TRUE(journal.empty());
    frame();
    EXPECT_EQ(t->get<Recorder>()->fieldSeenOnCreation, 7);
    // Creation comes ahead of the first physics step, so no pass reaches an object that was not
    // created.
    EXPECT_EQ(journal.front(), "thing(Clone):created");
}

TEST_F(SceneTest, InactiveObjectIsCreatedWhenFirstActivated) {
    ObjectRef o = scene.create("late");
    // Switched off before the component is added, so the Recorder has never been on an active
    // object.
    o->setActive(false);
    o->add<Recorder>();
    frame();
    // Nothing at all was recorded: an inactive object misses the passes as well as its creation.
    EXPECT_TRUE(journal.empty());
    o->setActive(true);
    frame();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "late:created");
}

TEST_F(SceneTest, DestroyedObjectIsFoundUntilTheFrameEndsThenReadsNone) {
    ObjectRef parent = scene.create("parent");
    ObjectRef child = scene.create("child", parent);
    parent->tag = "t";
    // Destroying the parent takes the child with it, though both can still be found until the
    // frame ends.
    scene.destroy(parent);
    EXPECT_TRUE(parent);
    EXPECT_TRUE(scene.find("child"));
    EXPECT_TRUE(scene.findWithTag("t"));
    frame();
    EXPECT_FALSE(parent);
    EXPECT_FALSE(child);
    EXPECT_FALSE(scene.find("child"));
    // The slot is reused by a new object; the old reference stays none.
    ObjectRef reused = scene.create("new");
    EXPECT_FALSE(parent);
    EXPECT_TRUE(reused);
}

TEST_F(SceneTest, DeactivationHidesFromLookupsAtOnce) {
    ObjectRef panel = scene.create("panel");
    panel->tag = "froze";
    ObjectRef inner = scene.create("inner", panel);
    panel->setActive(false);
    EXPECT_FALSE(scene.findWithTag("froze"));
    EXPECT_FALSE(scene.find("inner"));
    EXPECT_TRUE(inner);  // still exists
    EXPECT_FALSE(inner->activeInHierarchy());
    // The child's own flag stays set; only the chain of parents makes it inactive. Switching the
    // panel back on therefore needs no change to the child.
    EXPECT_TRUE(inner->activeSelf());
}

TEST_F(SceneTest, CopyRemapsReferencesInsideTheSubtree) {
    ObjectRef outside = scene.create("outside");
    ObjectRef root = scene.create("die");
    ObjectRef knob = scene.create("knob", root);
    auto& rootRec = root->add<Recorder>();
    rootRec.partner = knob;
    rootRec.field = 5;
    // Points out of the subtree, the opposite case to rootRec.partner, which points at a child
    // that gets copied along.
    knob->add<Recorder>().partner = outside;
    // glm::quat takes w first, so this is the identity rotation.
    ObjectRef copy = scene.copy(root, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "die(Clone)");
    EXPECT_EQ(copy->position(), glm::vec3(1, 2, 3));
    ASSERT_EQ(copy->childCount(), 1u);
    ObjectRef copiedKnob = copy->child(0);
    EXPECT_EQ(copy->get<Recorder>()->partner, copiedKnob);
    EXPECT_EQ(copy->get<Recorder>()->field, 5);
    EXPECT_EQ(copiedKnob->get<Recorder>()->partner, outside);  // outside the subtree: unchanged
}

TEST_F(SceneTest, ComponentReferenceReadsNoneAfterRemoval) {
    ObjectRef o = scene.create("o");
    // A reference that can tell when its component is gone, where a plain pointer would be left
    // dangling.
    Ref<Recorder> r = o->add<Recorder>().ref<Recorder>();
    EXPECT_TRUE(r);
    o->removeComponent(*r);
    EXPECT_FALSE(r);
}

TEST_F(SceneTest, AComponentRemovingItselfInACallbackLeavesItsNeighboursTheirs) {
    // Removed during its own creation: the component after it is still created.
    ObjectRef o = scene.create("o");
    o->add<Recorder>();
    // Sits between two Recorders, so a pass that loses its place when an entry disappears would
    // skip the second one and record "o:created" just once.
    Ref<SelfRemover> early = o->add<SelfRemover>().ref<SelfRemover>();
    o->add<Recorder>();
    scene.flushCreations();
    EXPECT_FALSE(early);
    EXPECT_EQ(o->get<SelfRemover>(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"o:created", "o:created"}));

    // Removed during a frame: gone from the object at once, and the frame's
    // other callbacks still run.
    ObjectRef p = scene.create("p");
    // Set before flushCreations() runs onCreated(), so this one survives its creation and leaves
    // in the first frame instead.
    p->add<SelfRemover>().inFrame = true;
    p->add<Recorder>();
    scene.flushCreations();
    journal.clear();
    frame();
    EXPECT_EQ(p->get<SelfRemover>(), nullptr);
    EXPECT_EQ(p->components().size(), 1u);
    // Each pass covers all objects before the next pass starts. The two Recorders on o come first
    // because they were added earlier; SelfRemover writes nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"o:physics", "o:physics", "p:physics", "o:frame", "o:frame",
                                                 "p:frame", "o:after", "o:after", "p:after"}));
}

TEST_F(SceneTest, PassesCallComponentsInTheOrderTheyWereAdded) {
    ObjectRef a = scene.create("a");
    a->add<Recorder>();
    ObjectRef b = scene.create("b");
    b->add<Recorder>();
    ObjectRef c = scene.create("c");
    c->add<Recorder>();
    scene.destroy(b);
    // Ends the frame so that b is really gone and its slots are free to be reused.
    frame();
    // d takes the slots b left; a's second component comes last of all.
    ObjectRef d = scene.create("d");
    d->add<Recorder>();
    // Added after d's Recorder, so a appears twice in each pass, first and last. Going object by
    // object would give a, a, c, d instead.
    a->add<Recorder>();
    scene.flushCreations();
    journal.clear();
    frame();
    std::vector<std::string> want;
    for (const char* pass : {"physics", "frame", "after"})
        for (const char* name : {"a", "c", "d", "a"}) want.push_back(std::string(name) + ":" + pass);
    EXPECT_EQ(journal, want);
}

TEST_F(SceneTest, ParentingKeepsWorldOrLocalPlacement) {
    ObjectRef canvas = scene.create("Canvas");
    canvas->setPosition({10, 0, 0});
    canvas->setLocalScale({2, 2, 2});
    ObjectRef kept = scene.create("kept");
    kept->setPosition({0, 1, 0});
    // With true the world position stays and the local one is worked out again: (0, 1, 0) under
    // this canvas becomes (-5, 0.5, 0) locally.
    kept->setParent(canvas, true);
    EXPECT_NEAR(glm::distance(kept->position(), glm::vec3(0, 1, 0)), 0, 1e-5);
    ObjectRef local = scene.create("local");
    local->setPosition({0, 1, 0});
    local->setParent(canvas, false);
    EXPECT_EQ(local->localPosition(), glm::vec3(0, 1, 0));
    // The local position is scaled, then moved: x = 10 + 2 * 0 and y = 0 + 2 * 1.
    EXPECT_NEAR(glm::distance(local->position(), glm::vec3(10, 2, 0)), 0, 1e-5);
}

TEST_F(SceneTest, LoadSceneRebuildsAtTheEndOfTheFrame) {
    int builds = 0;
    scene.registerSceneBuilder("main", [&](Scene& s) {
        ++builds;
        s.create("floor");
    });
    // Called outside a frame, the build happens at once, so the floor can be looked up on the next
    // line.
    scene.loadScene("main");
    ObjectRef floor = scene.find("floor");
    ASSERT_TRUE(floor);
    class Reloader : public Cloneable<Reloader> {
    public:
        // Asks for a reload from inside a pass, while the floor that owns this component is still
        // in use. The rebuild waits for the end of the frame.
        void onFrame() override { scene().loadScene("main"); }
    };
    floor->add<Reloader>();
    frame();
    // One build from the direct call and one from the callback. The new floor has no Reloader, so
    // the reloading stops there.
    EXPECT_EQ(builds, 2);
    // The old floor went with the old scene; the reference does not move on to the new object of
    // the same name.
    EXPECT_FALSE(floor);
    EXPECT_TRUE(scene.find("floor"));
    EXPECT_EQ(scene.activeSceneName(), "main");
}

// Euler angles: rotation = Ry * Rx * Rz, degrees, each reported in [0, 360).
struct EulerCase {
    glm::vec3 degrees;
};
class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, RoundTripsThroughTheQuaternion) {
    const glm::vec3 in = GetParam().degrees;
    const glm::vec3 out = eulerFromQuat(quatFromEuler(in));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(out[i], 0.0f);
        EXPECT_LT(out[i], 360.0f);
    }
    // Compares rotations, not angles, because different angles can describe the same rotation:
    // (-30, 400, 20) equals (330, 40, 20).
    const glm::quat a = quatFromEuler(in), b = quatFromEuler(out);
    // q and -q are the same rotation, so a dot product near -1 is as good as one near 1.
    EXPECT_GT(std::abs(glm::dot(a, b)), 0.99999f) << out.x << " " << out.y << " " << out.z;
}

// Includes angles outside [0, 360) and x at or near a quarter turn. At x = 270 the y and z turns
// share one axis, so the split between them is not unique.
INSTANTIATE_TEST_SUITE_P(Angles, EulerTest,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{309, 0, 235}}, EulerCase{{53, 10, 344}},
                                           EulerCase{{-30, 400, 20}}, EulerCase{{89.9f, 10, 5}},
                                           EulerCase{{270, 45, 0}}));

TEST(EulerConvention, ZFirstThenXThenY) {
    // (90, 0, 0) turns +z onto -y: a camera with this rotation looks straight down.
    const glm::quat down = quatFromEuler({90, 0, 0});
    EXPECT_NEAR(glm::distance(down * glm::vec3(0, 0, 1), glm::vec3(0, -1, 0)), 0, 1e-6);
    EXPECT_NEAR(glm::distance(down * glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)), 0, 1e-6);
    // z is applied first: (90, 0, 90) takes +x to +z... via Rz then Rx.
    const glm::quat q = quatFromEuler({90, 0, 90});
    // Rz takes +x to +y, then Rx takes +y to +z. With x first, +x would stay put and Rz would
    // leave it at +y.
    EXPECT_NEAR(glm::distance(q * glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)), 0, 1e-6);
    const glm::vec3 e = eulerFromQuat(quatFromEuler({53.4f, 0, 343.6f}));
    EXPECT_NEAR(e.x, 53.4f, 1e-3);
    // Near 360 on purpose of the range: the same turn as -16.4, which has to come back in its
    // positive form.
    EXPECT_NEAR(e.z, 343.6f, 1e-3);
}

}  // namespace
