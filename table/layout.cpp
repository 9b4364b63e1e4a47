#include "table/layout.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "table/contract.h"
#include "table/controller.h"

namespace zr::table {

// ---------------- anchoring ----------------

void plusgroupscript::onAfterFrame() {
    Scene& s = scene();
    const glm::vec2 size(static_cast<float>(s.screen().width), static_cast<float>(s.screen().height));
    const float stored = s.prefs().get(keys::scalemultiplier);
    if (size.x == res.x && size.y == res.y && controlscale == stored) return;
    Camera* cam = s.mainCamera();
    if (!cam) return;
    if (cam->orthographic) {
        const glm::vec3 tr = cam->viewportToWorld({1, 1, cam->nearClip});
        const glm::vec3 tl = cam->viewportToWorld({0, 1, cam->nearClip});
        const glm::vec3 bl = cam->viewportToWorld({0, 0, cam->nearClip});
        ObjectRef fake = s.find(names::fakeui);
        const float y = fake ? fake->position().y : 0.0f;
        if (plusgroup) plusgroup->setPosition({tl.x, y, tl.z});
        if (tarot) tarot->setPosition({tr.x, y, tr.z});
        if (deger) deger->setPosition({bl.x, y, bl.z});
    } else {
        const auto corners = cam->frustumCorners(cam->farClip);  // bottom-left, top-left, top-right, bottom-right
        const glm::quat rot = cam->gameObject().rotation();
        const glm::vec3 scl = cam->gameObject().worldScale();
        auto world = [&](const glm::vec3& c) { return rot * (scl * c); };
        if (plusgroup) {
            const glm::vec3 w = world(corners[1]);
            plusgroup->setPosition({w.x, plusgroup->position().y, w.z});
        }
        if (tarot) {
            const glm::vec3 w = world(corners[2]);
            tarot->setPosition({w.x, tarot->position().y, w.z});
        }
        if (deger) {
            const glm::vec3 w = world(corners[0]);
            deger->setPosition({w.x, deger->position().y, w.z});
        }
    }
    controlscale = stored;
    res = size;
}

void plusgroupscript::remapReferences(const ReferenceMap& map) {
    map.remap(plusgroup);
    map.remap(tarot);
    map.remap(deger);
}

// ---------------- fitting ----------------

void autoscaler::onCreated() {
    solust = scene().find(names::plusgroup);
    solalt = scene().find(names::deger);
    sagust = scene().find(names::tarot);
    sol = gameObject().child(0);
    sag = gameObject().child(1);
    ust = gameObject().child(2);
    alt = gameObject().child(3);
}

void autoscaler::onFrame() { fit(); }

void autoscaler::fit() {
    if (!sol || !sag || !ust || !alt || !solust || !solalt || !sagust) return;
    auto point = [&](ObjectRef marker) {
        if (!ui) return marker->position();
        Camera* cam = scene().mainCamera();
        return cam ? cam->screenToWorld(marker->position()) : marker->position();
    };
    height = glm::distance(point(ust), point(alt));
    width = glm::distance(point(sol), point(sag));
    gheight = glm::distance(solust->position(), solalt->position());
    gwidth = glm::distance(solust->position(), sagust->position());
    if (height <= 0 || width <= 0) return;  // a collapsed frame cannot be fitted
    const float factor = std::min(gheight / height, gwidth / width);
    if (ObjectRef parent = gameObject().parent(); parent && factor > 0) parent->setLocalScale(parent->localScale() * factor);
}

// ---------------- description height ----------------

void aciklama_pos::onFrame() {
    ObjectRef deger = scene().find(names::deger);
    if (!deger) return;
    const glm::vec3 p = gameObject().position();
    gameObject().setPosition({p.x, p.y, deger->position().z});
}

// ---------------- the bar toggle ----------------

void artibutonu::setText(const std::string& t) { setObjectText(object(), t); }
std::string artibutonu::text() const { return objectText(object()); }

void artibutonu::plusbuttoncontrol() {
    ObjectRef indicator = gameObject().child(1);
    if (!indicator) return;
    indicator->setLocalEulerAngles(text() == "-" ? glm::vec3(90, 0, 0) : glm::vec3(0, 0, 0));
}

void artibutonu::onCreated() {
    setText(acik ? "-" : "+");
    if (ObjectRef content = gameObject().child(0)) content->setActive(acik);
    plusbuttoncontrol();
}

void artibutonu::onPressBegin() {
    if (isLocked(scene())) {
        log::info("bar toggle ignored while a panel is open: " + gameObject().name);
        return;
    }
    fakebutton("");
}

void artibutonu::fakebutton(const std::string& s) {
    ObjectRef content = gameObject().child(0);
    if (s == "kapat") {
        acik = false;
        setText("+");
        if (content) content->setActive(false);
    } else if (s == "ac") {
        acik = true;
        setText("-");
        if (content) content->setActive(true);
    } else {
        setText(acik ? "+" : "-");
        if (content) content->setActive(!acik);
        acik = !acik;
    }
    plusbuttoncontrol();
}

// ---------------- second bar toggle ----------------

void plusbutton::onPressBegin() {
    Scene& s = scene();
    if (plusgroup) plusgroup->setLocalEulerAngles({0, 0, 0});
    if (!isLocked(s) && eklemebari) {
        const bool wasActive = eklemebari->activeSelf();
        eklemebari->setActive(!wasActive);
        const glm::vec3 e = gameObject().localEulerAngles();
        gameObject().setLocalEulerAngles({wasActive ? 90.0f : 0.0f, e.y, e.z});
    }
    if (d_) {
        if (auto* r = d_->get<MeshRenderer>()) {
            Camera* cam = s.mainCamera();
            const bool green = cam && cam->background == Colour(0, 1, 0, 1);
            if (Material* m = r->material()) m->color = green ? Colour::fromBytes(255, 140, 0) : Colour(0, 1, 0, 1);
        }
    }
}

void plusbutton::remapReferences(const ReferenceMap& map) {
    map.remap(eklemebari);
    map.remap(d_);
    map.remap(plusgroup);
}

}  // namespace zr::table
