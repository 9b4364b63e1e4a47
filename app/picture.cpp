/*
 * Decides whether a frame needs drawing by reducing what it would show to hashes and screen boxes.
 * PictureWatch::changed() fills current_ with one hash for the camera, screen and interface and
 * one entry for each renderer, then compares it with drawn_. Hashed parts have to match exactly,
 * while a box may move by less than a pixel. drawn() turns current_ into the new reference, so it
 * belongs between one changed() call and the next.
 */
#include "app/picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"

namespace zr::app {

namespace {

// FNV-1a over the bytes of what is fed to it.
class Hash {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 1099511628211ull;
    }
    void add(float f) { add(&f, sizeof f); }
    void add(int i) { add(&i, sizeof i); }
    void add(std::string_view s) {
        // The length goes in first so neighbouring texts cannot run together: "ab" then "c" would
        // otherwise feed the same bytes as "a" then "bc".
        add(static_cast<int>(s.size()));
        add(s.data(), s.size());
    }
    void add(const Colour& c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 14695981039346656037ull;
};

// The renderer's box on screen, in pixels.
std::array<float, 4> screenBox(const Camera& cam, const Bounds& b) {
    // Starts inside out, so the first finite corner sets all four sides. std::min and std::max
    // keep the old side when the new value is NaN.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: 5 is binary 101 and takes max.x, min.y and max.z.
        const glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
        const glm::vec3 s = cam.worldToScreen(corner);
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1, y1};
}

// One renderer but for where it is: shown or not, its text or materials.
void addLook(Hash& hash, const Renderer& renderer) {
    const Renderer* r = &renderer;
    hash.add(r->enabled ? 1 : 0);
    hash.add(r->gameObject().layer());
    if (const auto* text = dynamic_cast<const TextRenderer*>(r)) {
        hash.add(text->text);
        hash.add(text->color);
        hash.add(text->size);
    } else if (const auto* mesh = dynamic_cast<const MeshRenderer*>(r)) {
        for (const MaterialPtr& m : mesh->materials) {
            const void* material = m.get();  // a new skin is a new material
            hash.add(&material, sizeof material);
            if (m) hash.add(m->color);
        }
    }
}

}  // namespace

bool PictureWatch::changed(Scene& scene, const UiDrawList& ui) {
    Hash view;
    view.add(scene.screen().width);
    view.add(scene.screen().height);
    const Camera* cam = scene.mainCamera();
    if (cam) {
        view.add(cam->orthographicSize);
        view.add(cam->cullingMask);
        view.add(cam->background);
        // The position is hashed exactly, so the one-pixel tolerance is just for renderers moving
        // under a still camera.
        const glm::vec3 p = cam->gameObject().position();
        view.add(p.x);
        view.add(p.y);
        view.add(p.z);
    }
    for (const UiDrawCommand& c : ui) {
        view.add(static_cast<int>(c.kind));
        for (float v : {c.x, c.y, c.w, c.h, c.cornerRadius, c.borderWidth, c.shadow, c.fontPixels, c.clipX, c.clipY,
                        c.clipW, c.clipH})
            view.add(v);
        view.add(c.color);
        view.add(c.borderColor);
        view.add(c.text);
        const void* texture = c.texture.get();
        view.add(&texture, sizeof texture);
    }
    current_.valid = true;
    current_.view = view.value();
    current_.shown.clear();
    for (const Renderer* r : scene.findComponents<Renderer>()) {
        Hash look;
        addLook(look, *r);
        // Without a main camera the boxes are all zero and compare equal, which leaves the
        // decision to the hashes.
        current_.shown.push_back({r, look.value(), cam ? screenBox(*cam, r->worldBounds()) : std::array<float, 4>{}});
    }
    if (!drawn_.valid || drawn_.view != current_.view || drawn_.shown.size() != current_.shown.size()) return true;
    for (std::size_t i = 0; i < current_.shown.size(); ++i) {
        const Shown& now = current_.shown[i];
        const Shown& then = drawn_.shown[i];
        // Entries are paired by index, so the same renderers found in another order also count as
        // a change.
        if (now.renderer != then.renderer || now.content != then.content) return true;
        // A side drawn at 100 that moves 0.4 a frame passes at 100.4 and 100.8 and asks for a
        // redraw at 101.2.
        for (std::size_t k = 0; k < 4; ++k)
            if (!(std::abs(now.box[k] - then.box[k]) < 1.0f)) return true;  // NaN counts as moved
    }
    // Below a pixel: the drawn boxes stay the reference, so slow drift adds up.
    current_ = drawn_;
    return false;
}

}  // namespace zr::app
