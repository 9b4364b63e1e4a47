// Every die kind, every face: a die at rest with that face up shows that
// face's number, and the geometry (the face pointing most nearly up) agrees.
#include <glm/gtc/quaternion.hpp>

#include "table/dice_shapes.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

struct Kind {
    const char* name;
    table::DieShape (*shape)();
};

const Kind kKinds[] = {
    {"d4", table::makeD4},   {"d6", table::makeD6},   {"d8", table::makeD8},    {"d10", table::makeD10},
    {"d100", table::makePercentileD10}, {"d12", table::makeD12}, {"d20", table::makeD20}, {"coin", table::makeCoin},
};

class DieReading : public TableFixture {};

TEST_F(DieReading, EveryFaceUpShowsItsNumber) {
    for (const Kind& kind : kKinds) {
        const table::DieShape shape = kind.shape();
        for (const std::string& value : shape.faceValues) {
            ObjectRef die = spawn(kind.name);
            const glm::quat rest = table::restingRotationFor(shape, value);
            die->setRotation(rest);
            die->setPosition({0, 0, 0});
            die->get<RigidBody>()->setVelocity(glm::vec3(0));
            frames(1);
            EXPECT_EQ(displayText(die), value) << kind.name << " face " << value;
            EXPECT_EQ(table::upwardValue(shape, die->rotation()), value) << kind.name << " geometry, face " << value;
            scene.destroy(die);
            frames(1);
        }
    }
}

}  // namespace
}  // namespace zr::testing
