// Dice at rest: a throw falls asleep soon after it lands and its total stays
// as it is from then on.
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

class Rest : public TableFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override { load(images.get(), {1280, 720, 96}, GetParam()); }
    std::string total() { return scene.find("toplam")->get<TextRenderer>()->text; }
    int awake() {
        int n = 0;
        for (const ObjectRef& d : dice)
            if (d && !d->get<RigidBody>()->isSleeping()) ++n;
        return n;
    }
    std::vector<ObjectRef> dice;

    // Throws the dice as a player does and expects them asleep within 6 s of the
    // release, with a total that holds for 5 s more.
    void expectAsleepSoonAfterTheThrow() {
        holdTable();
        frames(30);
        releaseTable();
        int f = 0;
        while (awake() > 0 && f < 6 * 60) {
            frames(1);
            ++f;
        }
        EXPECT_EQ(awake(), 0) << "still awake 6 s after the throw";
        const std::string settled = total();
        frames(5 * 60);
        EXPECT_EQ(total(), settled);
        EXPECT_EQ(awake(), 0);
    }
};

// Sixteen mixed dice, some of them against the borders, thrown as a player throws them.
TEST_P(Rest, AThrowIsAsleepWithinSixSecondsAndItsTotalHolds) {
    const char* kinds[] = {"d4", "d6", "d8", "d10", "d100", "d12", "d20", "coin"};
    for (int i = 0; i < 16; ++i) dice.push_back(spawn(kinds[i % 8]));
    expectAsleepSoonAfterTheThrow();
}

// A hundred d6 cover the table up to three deep: the pile trembles and creeps under
// its own weight long after it has settled, and must still fall asleep.
class Pile : public Rest {};

TEST_P(Pile, AHundredD6AreAsleepWithinSixSecondsAndTheirTotalHolds) {
    for (int i = 0; i < 100; ++i) dice.push_back(spawn("d6"));
    expectAsleepSoonAfterTheThrow();
}

INSTANTIATE_TEST_SUITE_P(Seeds, Pile, ::testing::Values(1u, 2u, 3u));

INSTANTIATE_TEST_SUITE_P(Seeds, Rest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
}  // namespace zr::testing
