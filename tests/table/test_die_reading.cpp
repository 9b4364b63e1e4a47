// Every die kind, every face: a die at rest with that face up shows that
// face's number, and the geometry (the face pointing most nearly up) agrees.
#include <glm/gtc/quaternion.hpp>

#include "table/dice_shapes.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

const char* const kKinds[] = {"d4", "d6", "d8", "d10", "d100", "d12", "d20", "coin"};

class DieReading : public TableFixture {};

TEST_F(DieReading, EveryFaceUpShowsItsNumber) {
    for (const char* kind : kKinds) {
        const table::DieShape shape = table::shapeOf(kind);
        ASSERT_FALSE(shape.faceValues.empty()) << kind;
        for (const std::string& value : shape.faceValues) {
            ObjectRef die = spawn(kind);
            const glm::quat rest = table::restingRotationFor(shape, value);
            die->setRotation(rest);
            die->setPosition({0, 0, 0});
            die->get<RigidBody>()->setVelocity(glm::vec3(0));
            frames(1);
            EXPECT_EQ(displayText(die), value) << kind << " face " << value;
            EXPECT_EQ(table::upwardValue(shape, die->rotation()), value) << kind << " geometry, face " << value;
            scene.destroy(die);
            frames(1);
        }
    }
}

}  // namespace
}  // namespace zr::testing
