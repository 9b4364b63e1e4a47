// The camera's view volume and point conversions, checked against values worked
// out by hand for the table camera: orthographic, size 1, on a 1920 × 1080 screen,
// ten units above the table looking straight down (x right, z up the screen).
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"

using namespace zr;

namespace {

// orthographicSize is half the view's height, so with size 1 this is also half its width in world
// units, about 1.7778.
constexpr float kAspect = 16.0f / 9.0f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Signed distance from the plane, given a unit normal: positive on the side the normal points to.
// For the left plane, the point (0.3, 0, -0.2) gives 0.3 + 1.7778 = 2.0778, so it is inside.
float side(const Plane& p, const glm::vec3& point) { return glm::dot(p.normal, point) + p.distance; }

// googletest builds a new fixture for each test, so a test may change the camera or the screen
// without affecting the next. The pointer refers to a component added to an object in the scene
// and is not freed here.
class CameraTest : public ::testing::Test {
protected:
    Scene scene;
    Camera* camera = nullptr;

    void SetUp() override {
        scene.screen().width = 1920;
        scene.screen().height = 1080;
        ObjectRef o = scene.create("Main Camera");
        o->setPosition({0, 10, 0});
        // A pitch of 90 degrees turns forward from +z to -y and up from +y to +z, which is why
        // world z runs up the screen.
        o->setRotation(quatFromEuler({90, 0, 0}));
        camera = &o->add<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 1;
        scene.flushCreations();
    }
};

TEST_F(CameraTest, TableCameraLooksDownWithZUpTheScreen) {
    EXPECT_NEAR(camera->aspect(), kAspect, 1e-6f);
    expectNear(camera->forward(), {0, -1, 0});
    expectNear(camera->up(), {0, 0, 1});
    expectNear(camera->right(), {1, 0, 0});
    EXPECT_EQ(scene.mainCamera(), camera);
}

// Near and far are not set in SetUp, so this test also fixes the camera's defaults of 0.3 and
// 1000. The far plane has normal (0, 1, 0) and distance 990: y + 990 = 0 gives y = -990, which is
// 10 - 1000.
TEST_F(CameraTest, OrthographicFrustumPlanesLieOnTheViewEdges) {
    // Left, right, bottom, top, near, far: n·p + d = 0, normals inward.
    const Plane expected[6] = {
        {{1, 0, 0}, kAspect},   // x = -16/9
        {{-1, 0, 0}, kAspect},  // x = +16/9
        {{0, 0, 1}, 1},         // z = -1
        {{0, 0, -1}, 1},        // z = +1
        {{0, -1, 0}, 9.7f},     // y = 10 - near (0.3)
        {{0, 1, 0}, 990},       // y = 10 - far (1000)
    };
    const auto planes = camera->frustumPlanes();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        expectNear(planes[i].normal, expected[i].normal);
        EXPECT_NEAR(planes[i].distance, expected[i].distance, 1e-3f);
        EXPECT_GT(side(planes[i], {0.3f, 0, -0.2f}), 0);  // a point on the table in view
    }
    // A border plane goes to -n × d: the left one at the left edge of the view.
    expectNear(-planes[0].normal * planes[0].distance, {-kAspect, 0, 0});
    // For a unit normal, n·(-n × d) + d = 0, so the point lies on the plane. Here n is (0, 0, -1)
    // and d is 1, which gives (0, 0, 1), the top edge.
    expectNear(-planes[3].normal * planes[3].distance, {0, 0, 1});
}

TEST_F(CameraTest, OrthographicCornersSpanTheViewAtAnyDistance) {
    // Corners are in the camera's own space, x right, y up and z forward, not in world space.
    // Distance therefore changes only z, and the rectangle stays the same size.
    for (const float distance : {0.3f, 10.0f}) {
        const auto c = camera->frustumCorners(distance);
        expectNear(c[0], {-kAspect, -1, distance});  // bottom-left
        expectNear(c[1], {-kAspect, 1, distance});   // top-left
        expectNear(c[2], {kAspect, 1, distance});    // top-right
        expectNear(c[3], {kAspect, -1, distance});   // bottom-right
    }
}

TEST_F(CameraTest, ConversionsMatchTheHandWorkedValues) {
    struct Case {
        glm::vec3 world, viewport, screen;
        const char* what;
    };
    // The third viewport and screen component is depth in world units: a point at y = 9 is 1 from
    // the camera at y = 10. In that row x is 0.5 + (8/9) / (32/9) = 0.75 and y is 0.5 - 0.5 / 2 =
    // 0.25, so the pixel is 0.75 x 1920 = 1440 and 0.25 x 1080 = 270.
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f, 10}, {960, 540, 10}, "table centre"},
        {{-kAspect, 0, -1}, {0, 0, 10}, {0, 0, 10}, "bottom-left of the view"},
        {{kAspect, 0, 1}, {1, 1, 10}, {1920, 1080, 10}, "top-right"},
        {{kAspect / 2, 9, -0.5f}, {0.75f, 0.25f, 1}, {1440, 270, 1}, "one unit below the camera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(camera->worldToViewport(c.world), c.viewport);
        expectNear(camera->viewportToWorld(c.viewport), c.world);
        // Pixel coordinates run to 1920, where float steps are about a thousand times coarser than
        // near 1, hence the wider tolerance.
        expectNear(camera->worldToScreen(c.world), c.screen, 1e-2f);
        expectNear(camera->screenToWorld(c.screen), c.world);
        expectNear(camera->viewportToScreen(c.viewport), c.screen, 1e-2f);
        expectNear(camera->screenToViewport(c.screen), c.viewport);
    }
}

TEST_F(CameraTest, RoundTripsReturnTheStartPoint) {
    // All three lie in front of the camera, but x = -2.5 is beyond the orthographic view's left
    // edge at -1.78, so clamping to the view would break the round trip.
    const glm::vec3 points[] = {{0.3f, 0.1f, -0.7f}, {-2.5f, 4, 3}, {1, -2, 0.25f}};
    for (bool ortho : {true, false}) {
        camera->orthographic = ortho;
        for (const glm::vec3& p : points) {
            expectNear(camera->viewportToWorld(camera->worldToViewport(p)), p, 1e-4f);
            expectNear(camera->screenToWorld(camera->worldToScreen(p)), p, 1e-4f);
        }
        const glm::vec3 screen(333, 777, 4);
        expectNear(camera->worldToScreen(camera->screenToWorld(screen)), screen, 1e-3f);
    }
}

TEST_F(CameraTest, OrthographicRayGoesStraightDownFromTheNearPlane) {
    const Ray ray = camera->screenPointToRay({1920, 1080});
    // Pixel (1920, 1080) is the top-right corner, x = 16/9 and z = 1; the origin's height is 10 -
    // 0.3.
    expectNear(ray.origin, {kAspect, 9.7f, 1});
    expectNear(ray.direction, {0, -1, 0});
}

TEST_F(CameraTest, PerspectivePlanesFaceIntoTheView) {
    // A tilted perspective camera somewhere off the table.
    camera->orthographic = false;
    camera->fieldOfView = 60;
    camera->farClip = 100;
    camera->gameObject().setPosition({1, 5, -3});
    // Turning about all three axes keeps the planes off the world axes, so a swapped or negated
    // component cannot go unnoticed.
    camera->gameObject().setRotation(quatFromEuler({50, 20, 10}));
    const auto planes = camera->frustumPlanes();
    // Depth 50 lies between the near plane at 0.3 and the far plane at 100.
    const glm::vec3 centre = camera->viewportToWorld({0.5f, 0.5f, 50});
    for (int i = 0; i < 6; ++i) EXPECT_GT(side(planes[i], centre), 0) << "plane " << i;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(glm::length(planes[i].normal), 1, 1e-5f);

    // Each edge of the view lies on its plane; just outside it is behind that plane only.
    struct Edge {
        // The index follows the frustum order left, right, bottom, top, near, far; both points are
        // in viewport coordinates with depth as z. For the near plane, depth 0.3 is on it and 0.2
        // is outside.
        int plane;
        glm::vec3 on, outside;
    };
    const Edge edges[] = {
        {0, {0, 0.5f, 7}, {-0.05f, 0.5f, 7}},  {1, {1, 0.3f, 7}, {1.05f, 0.3f, 7}},
        {2, {0.4f, 0, 7}, {0.4f, -0.05f, 7}},  {3, {0.6f, 1, 7}, {0.6f, 1.05f, 7}},
        {4, {0.5f, 0.5f, 0.3f}, {0.5f, 0.5f, 0.2f}}, {5, {0.5f, 0.5f, 100}, {0.5f, 0.5f, 101}},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.plane);
        EXPECT_NEAR(side(planes[e.plane], camera->viewportToWorld(e.on)), 0, 1e-3f);
        const glm::vec3 out = camera->viewportToWorld(e.outside);
        for (int i = 0; i < 6; ++i) {
            // Checking the other five planes as well catches planes returned in the wrong order,
            // which the test with the centre point would pass.
            if (i == e.plane) EXPECT_LT(side(planes[i], out), 0);
            else EXPECT_GT(side(planes[i], out), 0);
        }
    }
}

TEST_F(CameraTest, PerspectiveRayPassesThroughTheViewportPoint) {
    camera->orthographic = false;
    const Ray ray = camera->screenPointToRay({480, 810});  // viewport (0.25, 0.75)
    // Unlike the orthographic ray, this one starts at the camera's position and not on the near
    // plane.
    expectNear(ray.origin, {0, 10, 0});
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    // The origin is 10 above the table, so going 10 / -direction.y along the ray brings y to 0.
    // This needs a ray that points downwards.
    const glm::vec3 onTable = ray.origin + ray.direction * (10 / -ray.direction.y);
    const glm::vec3 v = camera->worldToViewport(onTable);
    EXPECT_NEAR(v.x, 0.25f, 1e-4f);
    EXPECT_NEAR(v.y, 0.75f, 1e-4f);
}

TEST_F(CameraTest, EmptyScreenGivesAspectOne) {
    // Dividing by a zero height or width would give NaN or infinity. The aspect falls back to 1,
    // and screenToViewport gives 0 for x and y but keeps the depth.
    scene.screen().width = 0;
    scene.screen().height = 0;
    EXPECT_EQ(camera->aspect(), 1.0f);
    expectNear(camera->screenToViewport({100, 100, 1}), {0, 0, 1});
}

}  // namespace
