/*
 * Fits the camera's view to the window, keeps four physical borders on the view's edges and
 * shrinks a menu group to stay inside its marker. The parts meet in the camera: one component
 * writes its orthographic size, and the border code compares that size and the window with its
 * last values to see when the planes must move. Stored preferences decide the sound, the borders
 * and the starting scale. The menu group is checked again on each frame.
 */
#include "table/camera_rig.h"

#include <glm/gtx/quaternion.hpp>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderers.h"
#include "table/contract.h"

namespace zr::table {

namespace {
// One index ties together a tag here, a border name and an entry of planes, so this order must
// match the first four frustum planes.
constexpr std::string_view kBorderTags[4] = {tags::left, tags::right, tags::bottom, tags::top};

// Shortest-arc rotation taking `from` onto `to` (both unit).
glm::quat rotationBetween(const glm::vec3& from, const glm::vec3& to) {
    const float d = glm::dot(from, to);
    // Opposite vectors leave the turning axis open, so a perpendicular one is picked; the second
    // cross product serves when `from` lies along x. Up onto down becomes a half turn about z.
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), from);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 0, 1), from);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::rotation(from, to);
}

glm::vec2 screenSize(const Scene& scene) {
    return {static_cast<float>(scene.screen().width), static_cast<float>(scene.screen().height)};
}
}  // namespace

kamera* tableCamera(const Scene& scene) {
    Camera* cam = scene.mainCamera();
    return cam ? cam->gameObject().get<kamera>() : nullptr;
}

std::string kamera::borderName(int index) { return "Borders " + std::to_string(index); }

// Applies the stored setting and does not toggle it: 1 silences the listener, another value
// enables it.
void kamera::mute() {
    const bool on = scene().prefs().get(keys::mute) != 1;
    if (auto* listener = gameObject().get<AudioListener>()) listener->setEnabled(on);
}

void kamera::placeBorder(GameObject& border, int index) const {
    const Plane& p = planes[static_cast<std::size_t>(index)];
    // This is the plane's point nearest the world origin: normal (1, 0, 0) with distance 5 gives
    // (-5, 0, 0). The border's up axis then follows the normal, into the view.
    border.setPosition(-p.normal * p.distance);
    border.setRotation(rotationBetween({0, 1, 0}, p.normal));
}

// Can be called again after the preference changes: borders are looked up by name, so existing
// ones are only moved and missing ones are made.
void kamera::setfizikselsinirer() {
    Scene& s = scene();
    if (s.prefs().get(keys::bordersOff) == 1) {
        fizikselsinirler = false;
        for (int i = 0; i < 4; ++i)
            if (ObjectRef b = s.find(borderName(i))) s.destroy(b);
        return;
    }
    Camera* cam = gameObject().get<Camera>();
    if (!cam) return;
    planes = cam->frustumPlanes();
    for (int i = 0; i < 4; ++i) {
        ObjectRef b = s.find(borderName(i));
        if (!b) {
            // A plane primitive without its surface and mesh collider, with a box on its outer side.
            b = s.create(borderName(i));
            b->tag = std::string(kBorderTags[i]);
            b->setLayer(kLayerIgnoreRaycast);
            const glm::vec3 extent = planeMesh()->bounds().size();
            auto& box = b->add<BoxCollider>();
            box.setSize({extent.x, kenarkalinligi, extent.z});
            // The box hangs below the local origin so that its inner face lies on the plane: a
            // thickness of 0.1 spans -0.1 to 0.
            box.setCenter({0, -0.5f * kenarkalinligi, 0});
            auto& rb = b->add<RigidBody>();
            rb.isKinematic = true;
            rb.useGravity = false;
        }
        placeBorder(*b, i);
    }
    fizikselsinirler = true;
}

void kamera::onCreated() {
    mute();
    setfizikselsinirer();
    if (Camera* cam = gameObject().get<Camera>()) ortosize = cam->orthographicSize;
}

void kamera::trackBorders() {
    Camera* cam = gameObject().get<Camera>();
    if (!cam) return;
    const glm::vec2 size = screenSize(scene());
    // res starts at zero, so the first pass in a window with a size gets past this test and also
    // hands the borders their material.
    if (size.x == res.x && size.y == res.y && cam->orthographicSize == ortosize) return;
    planes = cam->frustumPlanes();
    for (int i = 0; i < 4; ++i) {
        ObjectRef b = scene().find(borderName(i));
        if (!b) continue;
        placeBorder(*b, i);
        if (auto* box = b->get<BoxCollider>()) box->material = bordermaterial;
    }
    res = size;
    ortosize = cam->orthographicSize;
}

void kamera::onFrame() {
    Scene& s = scene();
    const Input& input = s.input();
    if (!isLocked(s) && input.keyDown(Key::S) && setting) {
        ObjectRef panel = s.instantiate(setting, {0, 1, 0}, glm::quat(1, 0, 0, 0), s.find(names::canvas), false);
        (void)panel;
    }
    // The lock is asked for again because S may have opened a panel just above in this same frame.
    if (!isLocked(s) && input.keyDown(Key::H)) {
        // The state of plusbutton decides for the whole group; without that button, H takes the
        // showing branch.
        if (plusbutton && plusbutton->activeSelf()) {
            plusbutton->setActive(false);
            if (tarotbuton) tarotbuton->setActive(false);
            if (ObjectRef info = s.findWithTag(tags::infoButton)) info->setActive(false);
        } else {
            if (plusbutton) plusbutton->setActive(true);
            if (tarotbuton) tarotbuton->setActive(true);
        }
    }
    if (fizikselsinirler) trackBorders();
}

void kamera::remapReferences(const ReferenceMap& map) {
    map.remap(plusbutton);
    map.remap(tarotbuton);
}

// ---------------- ResponsiveCamera ----------------

void ResponsiveCamera::onCreated() {
    const glm::vec2 size = screenSize(scene());
    res = size;
    // The shorter side is measured once and kept as the divisor. With a multiplier of 5, a 1920 by
    // 1080 window gives size 5 and a 1080 by 1920 one gives 8.89; halving the first window's
    // height later gives 2.5.
    hei = size.y <= size.x ? size.y : size.x;
    if (hei <= 0) hei = 1;  // a window of no size: keep the formula finite
    const float stored = scene().prefs().get(keys::scalemultiplier);
    // A stored 0 counts as no setting and leaves the member's value in place.
    if (stored != 0) scalemultiplier = stored;
    if (Camera* cam = gameObject().get<Camera>()) cam->orthographicSize = scalemultiplier * (size.y / hei);
}

void ResponsiveCamera::onFrame() {
    const glm::vec2 size = screenSize(scene());
    const glm::vec2 d = size - res;
    const bool unchanged = glm::dot(d, d) < 1e-10f;
    if (unchanged && scalemultiplier == kontrolscalemultiplier) return;
    // Leaving before the remembered values are updated keeps a scale change pending until the
    // window has a size again.
    if (size.x <= 0 || size.y <= 0) return;  // nothing to fit
    kontrolscalemultiplier = scalemultiplier;
    if (Camera* cam = gameObject().get<Camera>()) cam->orthographicSize = scalemultiplier * (size.y / hei);
    res = size;
}

// ---------------- sinirscript ----------------

void sinirscript::onCreated() {
    // The starting scale must be taken before the first fit, which may shrink the group and later
    // restores this value.
    if (scale) startscale = scale->localScale();
    boyutayarla();
}

void sinirscript::boyutayarla() {
    if (!scale || !sinirx || !siniry) return;
    const glm::vec2 size = screenSize(scene());
    if (size.x <= 0) return;
    const float ratio = size.y / size.x;
    const glm::vec3 p = gameObject().position();
    // The loop ends when the point is inside the marker or the scale would turn non-positive.
    auto shrink = [&](auto beyond) {
        int guard = 0;
        // The test reads the position anew on each pass, since scaling the group can move this
        // object. If the marker is met at scale 0.75, steps from 1 end at 0.7.
        while (beyond() && guard++ < 1000) {
            const glm::vec3 s = scale->localScale() - glm::vec3(0.1f);
            if (s.x <= 0 || s.y <= 0 || s.z <= 0) break;
            scale->setLocalScale(s);
        }
    };
    if (ratio < 1) {
        // A point strictly inside the marker goes back to the full scale and is shrunk again from
        // there, so the group can grow when the window does.
        if (p.x < sinirx->position().x) scale->setLocalScale(startscale);
        shrink([&] { return gameObject().position().x > sinirx->position().x; });
        if (zarmenusu) zarmenusu->setLocalEulerAngles({0, 0, 0});
    } else {
        // Portrait, which includes a square window, mirrors the test: here a smaller z is beyond
        // the marker.
        if (p.z > siniry->position().z) scale->setLocalScale(startscale);
        shrink([&] { return gameObject().position().z < siniry->position().z; });
        if (zarmenusu) zarmenusu->setLocalEulerAngles({0, 0, -90});
    }
}

void sinirscript::remapReferences(const ReferenceMap& map) {
    map.remap(sinirx);
    map.remap(siniry);
    map.remap(scale);
    map.remap(zarmenusu);
}

}  // namespace zr::table
