// The table camera's components: `kamera` keeps the four physical border
// planes on the view's edges (or removes them), switches sound, and owns the
// S (settings) and H (hide buttons) keys; `ResponsiveCamera` sizes the view
// from the scale setting and the screen; `sinirscript` shrinks a menu group
// until it fits inside a screen-edge marker.
#pragma once
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace zr::table {

class kamera : public Cloneable<kamera> {
public:
    float kenarkalinligi = 0.1f;  // border box thickness, world units
    bool tasmalariengelle = true; // push dice back inside the borders
    ObjectRef plusbutton;         // hidden and shown by H
    ObjectRef tarotbuton;
    TemplateRef setting;          // the settings panel, opened by S
    bool fizikselsinirler = false;  // the four borders exist
    std::array<Plane, 6> planes{};
    PhysicsMaterial bordermaterial{0.3f, 0.35f};

    void mute();
    void setfizikselsinirer();

    void onCreated() override;
    void onFrame() override;
    void remapReferences(const ReferenceMap& map) override;

    // The border object's name for an index 0-3 ("Borders 0" ...).
    static std::string borderName(int index);

private:
    void placeBorder(GameObject& border, int index) const;
    void trackBorders();
    glm::vec2 res{0, 0};
    float ortosize = 0;
};

class ResponsiveCamera : public Cloneable<ResponsiveCamera> {
public:
    float scalemultiplier = 1;
    void onCreated() override;
    void onFrame() override;
    float shorterSideAtCreation() const { return hei; }

private:
    float kontrolscalemultiplier = 1;
    float hei = 1;
    glm::vec2 res{0, 0};
};

class sinirscript : public Cloneable<sinirscript> {
public:
    ObjectRef sinirx;     // its world x limits the group in landscape
    ObjectRef siniry;     // its world z limits it in portrait
    ObjectRef scale;      // the group whose local scale is adjusted
    ObjectRef zarmenusu;  // turned by orientation
    void boyutayarla();
    void onCreated() override;
    void onFrame() override { boyutayarla(); }
    void remapReferences(const ReferenceMap& map) override;

private:
    glm::vec3 startscale{1};
};

// The kamera on the main camera, or nullptr.
kamera* tableCamera(const Scene& scene);

}  // namespace zr::table
