/*
 * Keeps the table's control groups in the corners of the camera's view and everything around them
 * in step. The groups are first put at the view's corners, then shrunk together until they fit
 * beside each other; markers, walls and the fitted menu read where the groups stand and follow on
 * later passes. Scaling, markers and walls share one measurement, the x-z box of what a group
 * shows, which leaves out the add-dice bar's content so that opening the bar does not disturb
 * them. The two bar toggles stand apart and act on presses, opening and closing content unless a
 * panel holds the lock.
 */
#include "table/layout.h"

#include <algorithm>
#include <iterator>
#include <glm/geometric.hpp>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/mesh.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "table/contract.h"
#include "table/controller.h"
#include "table/die.h"

namespace zr::table {

namespace {
constexpr float kDashScale = 1.8f;  // the open toggle's "-" against its "+"
}  // namespace

// ---------------- anchoring ----------------

void plusgroupscript::onAfterFrame() {
    Scene& s = scene();
    const glm::vec2 size(static_cast<float>(s.screen().width), static_cast<float>(s.screen().height));
    const float stored = s.prefs().get(keys::scalemultiplier);
    // Places the groups again only when the screen size or the stored zoom differs from the last
    // placement, since both change where the view's corners fall in the world.
    if (size.x == res.x && size.y == res.y && controlscale == stored) return;
    Camera* cam = s.mainCamera();
    if (!cam) return;
    if (cam->orthographic) {
        const glm::vec3 tr = cam->viewportToWorld({1, 1, cam->nearClip});
        const glm::vec3 tl = cam->viewportToWorld({0, 1, cam->nearClip});
        const glm::vec3 bl = cam->viewportToWorld({0, 0, cam->nearClip});
        // Only x and z come from the corners. The height is that of the fakeui object, or 0
        // without one, so the three groups share one plane; the perspective branch lets each group
        // keep its own height instead.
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
    // Recorded only after the groups were placed: a frame without a camera returns earlier and
    // leaves these stale, so the next frame tries again.
    controlscale = stored;
    res = size;
}

void plusgroupscript::remapReferences(const ReferenceMap& map) {
    map.remap(plusgroup);
    map.remap(tarot);
    map.remap(deger);
}

// ---------------- fitting ----------------

namespace {
// Where a screen-space element stands in screen pixels (from the bottom-left), its
// depth from its position: the middle of its layout rectangle. An element laid out
// by no canvas is taken to hold pixels in its position already.
glm::vec3 pixelPoint(const GameObject& marker) {
    const glm::vec3 p = marker.position();
    const auto* rt = marker.get<RectTransform>();
    const Canvas* canvas = canvasOf(marker);
    if (!rt || !canvas) return p;
    // The layout rectangle is in canvas units, so it is multiplied up to pixels: a centre of (100,
    // 50) under a scale factor of 2 stands at pixel (200, 100).
    const glm::vec2 at = rt->canvasRect().center() * canvas->scaleFactor();
    return {at.x, at.y, p.z};
}
}  // namespace

void autoscaler::onCreated() {
    solust = scene().find(names::plusgroup);
    solalt = scene().find(names::deger);
    sagust = scene().find(names::tarot);
    // The order of the children matters: 0 and 1 span the frame's width, 2 and 3 its height. fit()
    // does nothing while one of these or a corner group is missing.
    sol = gameObject().child(0);
    sag = gameObject().child(1);
    ust = gameObject().child(2);
    alt = gameObject().child(3);
}

void autoscaler::onFrame() { fit(); }

// Scales the parent so that the frame marked by the four children fits between the corner groups.
// The smaller ratio wins, so neither direction overflows: groups 10 high and 6 wide around a frame
// of 5 by 4 give min(2, 1.5) = 1.5. The markers grow with the parent, so the next frame measures a
// factor of about 1 and the scale settles instead of compounding.
void autoscaler::fit() {
    if (!sol || !sag || !ust || !alt || !solust || !solalt || !sagust) return;
    auto point = [&](ObjectRef marker) {
        // Screen-space markers are taken into the world first, because the distances between the
        // groups they are compared with are world distances.
        if (!ui) return marker->position();
        Camera* cam = scene().mainCamera();
        return cam ? cam->screenToWorld(pixelPoint(*marker)) : marker->position();
    };
    height = glm::distance(point(ust), point(alt));
    width = glm::distance(point(sol), point(sag));
    gheight = glm::distance(solust->position(), solalt->position());
    gwidth = glm::distance(solust->position(), sagust->position());
    if (height <= 0 || width <= 0) return;  // a collapsed frame cannot be fitted
    const float factor = std::min(gheight / height, gwidth / width);
    // A factor of 0, from corner groups standing on the same point, would collapse the frame for
    // good: its size would then be 0 and the check above would stop every later fit.
    if (ObjectRef parent = gameObject().parent(); parent && factor > 0) parent->setLocalScale(parent->localScale() * factor);
}

// ---------------- description height ----------------

void aciklama_pos::onFrame() {
    // Follows the group in z alone; x and y stay as they are.
    ObjectRef deger = scene().find(names::deger);
    if (!deger) return;
    const glm::vec3 p = gameObject().position();
    gameObject().setPosition({p.x, p.y, deger->position().z});
}

// ---------------- the bar toggle ----------------

void artibutonu::setText(const std::string& t) {
    setObjectText(object(), t);
    // A hyphen at the plus's size is a short dash beside the other tiles' glyphs: drawn
    // larger, the open bar's "-" reads as the minus it stands for.
    if (auto* glyph = gameObject().get<TextRenderer>()) {
        // The built size is kept once, before the first enlargement, with 0 meaning not yet kept.
        // Without it repeated calls with "-" would multiply: a size of 10 becomes 18 and stays 18,
        // and "+" brings back 10.
        if (plusSize_ == 0) plusSize_ = glyph->size;
        glyph->size = t == "-" ? plusSize_ * kDashScale : plusSize_;
    }
}
std::string artibutonu::text() const { return objectText(object()); }

// Turns the indicator from the label's text, not from acik, so setText() has to run first.
void artibutonu::plusbuttoncontrol() {
    ObjectRef indicator = gameObject().child(1);
    if (!indicator) return;
    indicator->setLocalEulerAngles(text() == "-" ? glm::vec3(90, 0, 0) : glm::vec3(0, 0, 0));
}

// Brings label, content and indicator into line with the initial value of acik, whatever state the
// template was built in.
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
    // Text other than "kapat" and "ac" toggles. The lock is tested only here: code calling
    // fakebutton() directly moves the bar even while a panel is open.
    fakebutton("");
}

// "kapat" closes and "ac" opens whatever the present state, so repeating either is harmless; other
// text flips the state. A missing content child does not stop the label and the state from
// changing.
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
        // Label and content are set from the state before the flip: an open bar gets "+" and
        // hidden content, then acik turns false. Flipping first would reverse both.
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
        // The bar's state before the press decides the tile's turn: 90 degrees about x when
        // closing, 0 when opening, with y and z kept.
        const bool wasActive = eklemebari->activeSelf();
        eklemebari->setActive(!wasActive);
        const glm::vec3 e = gameObject().localEulerAngles();
        gameObject().setLocalEulerAngles({wasActive ? 90.0f : 0.0f, e.y, e.z});
    }
    if (d_) {
        if (auto* r = d_->get<MeshRenderer>()) {
            Camera* cam = s.mainCamera();
            // Pure green is compared exactly. On that background a green tile would not stand out,
            // so it turns orange; on others it is green.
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

// ---------------- dice kept out of the corners ----------------

namespace {

// The x-z box of everything a group shows, the add-dice bar's content aside.
bool shownBox(const GameObject& object, glm::vec2& lo, glm::vec2& hi, bool& any) {
    // Walks the group recursively, growing lo and hi. The caller starts with any = false, and the
    // box means something only once it is true. An inactive object or the tagged bar cuts off its
    // whole subtree, while a disabled renderer drops only itself.
    if (!object.activeInHierarchy() || object.tag == tags::addDiceBar) return any;
    if (const Renderer* r = object.get<Renderer>(); r && r->enabled) {
        const Bounds b = r->worldBounds();
        if (!b.empty) {
            const glm::vec2 a(b.min.x, b.min.z), c(b.max.x, b.max.z);
            // The first box replaces the starting values; merging with them would stretch the
            // result to the origin. Afterwards (0,0)-(2,1) and (1,-1)-(3,0) merge into
            // (0,-1)-(3,1).
            lo = any ? glm::min(lo, a) : a;
            hi = any ? glm::max(hi, c) : c;
            any = true;
        }
    }
    for (const ObjectRef& child : object.children())
        if (child) shownBox(*child, lo, hi, any);
    return any;
}

}  // namespace

namespace {

// What a group shows on the camera's view (viewport units, 0-1 from the bottom-left),
// the add-dice bar's content aside.
bool shownOnView(const Scene& s, std::string_view name, glm::vec2& lo, glm::vec2& hi) {
    const ObjectRef group = s.find(name);
    const Camera* cam = s.mainCamera();
    glm::vec2 a(0), b(0);
    bool any = false;
    if (!group || !cam || !shownBox(*group, a, b, any)) return false;
    // World z becomes the view's vertical axis. Projection may swap which corner is lower or
    // further left, hence the min and max that follow. lo and hi are written only when true is
    // returned, so callers test that before reading them.
    const glm::vec3 va = cam->worldToViewport({a.x, 0, a.y}), vb = cam->worldToViewport({b.x, 0, b.y});
    lo = glm::min(glm::vec2(va.x, va.y), glm::vec2(vb.x, vb.y));
    hi = glm::max(glm::vec2(va.x, va.y), glm::vec2(vb.x, vb.y));
    return true;
}

}  // namespace

void cornerfit::onAfterFrame() {
    Scene& s = scene();
    glm::vec2 lo[3], hi[3];
    const bool plus = shownOnView(s, names::plusgroup, lo[0], hi[0]);
    const bool tarot = shownOnView(s, names::tarot, lo[1], hi[1]);
    const bool total = shownOnView(s, names::deger, lo[2], hi[2]);
    // On portrait screens the add-dice menu's column, as wide as built whatever its
    // limiter made of it, belongs to the top-left group's reach across the top.
    if (plus && menu && menu->parent()) {
        const Screen& screen = s.screen();
        if (const Camera* cam = s.mainCamera(); cam && screen.height >= screen.width) {
            // Uses the parent's scale, not the menu's own, so a menu narrowed by its own scale
            // still counts at its full built width.
            const float half = menuWidth / 2 * menu->parent()->worldScale().x;
            hi[0].x = std::max(hi[0].x, cam->worldToViewport(menu->position() + glm::vec3(half, 0, 0)).x);
        }
    }
    // How far each group reaches from its corner, as built (scale 1): what the view
    // shows divided by the scale in force.
    const float across = ((plus ? hi[0].x : 0) + (tarot ? 1 - lo[1].x : 0)) / scale_;
    const float down = ((plus ? 1 - lo[0].y : 0) + (total ? hi[2].y : 0)) / scale_;
    // Starting at 1 means the groups are shrunk but never enlarged. With a gap of 0.1, reaches of
    // 0.6 and 0.5 add up to 1.1 and give 0.9 / 1.1, about 0.82. Dividing the later, smaller view
    // by that scale yields 1.1 again, so the result holds steady.
    float fit = 1;
    if (across > 0) fit = std::min(fit, (1 - gap) / across);
    if (down > 0) fit = std::min(fit, (1 - gap) / down);
    // Small differences are ignored so that rounding in the projection does not rescale the groups
    // frame after frame.
    if (std::abs(fit - scale_) < 0.005f) return;
    scale_ = fit;
    for (std::string_view name : {names::plusgroup, names::tarot, names::deger})
        if (ObjectRef group = s.find(name)) group->setLocalScale(glm::vec3(scale_));
}

void cornerfit::remapReferences(const ReferenceMap& map) { map.remap(menu); }

// ---------------- the menu's limits ----------------

void cornermarker::onFrame() {
    const ObjectRef target = scene().find(group);
    glm::vec2 lo(0), hi(0);
    bool any = false;
    if (!target || !shownBox(*target, lo, hi, any)) return;
    glm::vec3 p = gameObject().position();
    // The sign of toward picks the side and 0 leaves that axis alone; its y stands for world z.
    // For a box from x 2 to 5 and a gap of 0.5, -1 gives 1.5 and 1 gives 5.5.
    if (toward.x != 0) p.x = toward.x < 0 ? lo.x - gap : hi.x + gap;
    if (toward.y != 0) p.z = toward.y < 0 ? lo.y - gap : hi.y + gap;
    if (p != gameObject().position()) gameObject().setPosition(p);
}

void uprighttiles::onAfterFrame() {
    if (!reference) return;
    const glm::quat upright = reference->rotation(), menu = gameObject().rotation();
    // Both rotations are compared because turning the menu carries its tiles along, which undoes
    // their upright world rotation even when the reference has not moved.
    if (applied_ && upright == upright_ && menu == menu_) return;
    for (const ObjectRef& tile : gameObject().children())
        if (tile) tile->setRotation(upright);
    applied_ = true;
    upright_ = upright;
    menu_ = menu;
}

void uprighttiles::remapReferences(const ReferenceMap& map) { map.remap(reference); }

void cornerguard::onFrame() {
    Scene& s = scene();
    const std::string_view groups[3] = {names::plusgroup, names::tarot, names::deger};
    for (int i = 0; i < 3; ++i) {
        ObjectRef group = s.find(groups[i]);
        glm::vec2 lo(0), hi(0);
        bool any = false;
        if (group) shownBox(*group, lo, hi, any);
        if (!any) {
            // A group showing nothing must not block dice. The reference is cleared as well, so a
            // new wall is made once the group shows something again.
            if (walls[i]) s.destroy(walls[i]);
            walls[i] = {};
            continue;
        }
        lo -= margin;
        hi += margin;
        const glm::vec3 centre((lo.x + hi.x) / 2, (floor + ceiling) / 2, (lo.y + hi.y) / 2);
        const glm::vec3 size(hi.x - lo.x, ceiling - floor, hi.y - lo.y);
        if (!walls[i]) {
            walls[i] = s.create("cornerguard " + std::string(groups[i]));
            walls[i]->setLayer(kLayerIgnoreRaycast);
            walls[i]->add<BoxCollider>();
        }
        auto* box = walls[i]->get<BoxCollider>();
        // Moved only when the controls moved: a moved wall wakes the dice beside it.
        if (glm::distance(walls[i]->position(), centre) > 1e-4f) walls[i]->setPosition(centre);
        if (box && glm::distance(box->size, size) > 1e-4f) box->setSize(size);
        // A die put inside (dragged there, or there when the wall came) is set just outside it:
        // a body wholly inside a box is not pushed out by the contacts.
        for (const ObjectRef& die : s.findAllWithTag(tags::die))
            if (die) pushOut(*die, lo, hi);
    }
}

void cornerguard::pushOut(GameObject& die, glm::vec2 lo, glm::vec2 hi) {
    const glm::vec3 p = die.position();
    // Tests the die's centre only. A die that merely overlaps the wall from outside, or is centred
    // exactly on its edge, is left to the physics contacts.
    if (p.x <= lo.x || p.x >= hi.x || p.z <= lo.y || p.z >= hi.y) return;
    const auto* d = die.get<publiczarscrpit>();
    // The clearance sets the die's enclosing sphere just against the wall's face. It takes the x
    // scale for the whole die, and a tagged object without the die component gets none.
    const float clearance = d ? d->radius * die.worldScale().x : 0.0f;
    // Out through the nearest side that faces the table, not the edge of the view.
    struct Side {
        float distance;
        glm::vec3 out;
    };
    Side sides[4] = {{p.x - lo.x, {lo.x - clearance, p.y, p.z}},
                     {hi.x - p.x, {hi.x + clearance, p.y, p.z}},
                     {p.z - lo.y, {p.x, p.y, lo.y - clearance}},
                     {hi.y - p.z, {p.x, p.y, hi.y + clearance}}};
    // Nearest side first, then the first whose landing point is in view. In a wall of x 0-4 and z
    // 0-3, a die at (3, 2.5) is 0.5 from the z = 3 side and 1 from x = 4; if beyond z = 3 is out
    // of view, a clearance of 0.5 puts it at x 4.5. Without a camera or a visible side, the
    // nearest is used.
    std::sort(std::begin(sides), std::end(sides), [](const Side& a, const Side& b) { return a.distance < b.distance; });
    glm::vec3 out = sides[0].out;
    if (const Camera* cam = scene().mainCamera()) {
        for (const Side& side : sides) {
            const glm::vec3 v = cam->worldToViewport(side.out);
            if (v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) {
                out = side.out;
                break;
            }
        }
    }
    die.setPosition(out);
}

// Tells whether an x-z rectangle overlaps a wall, margin included, as the walls stood after the
// last onFrame(). Touching edges do not count: a wall over x 0-4 does not cover a rectangle over x
// 4-5.
bool cornerguard::covers(glm::vec2 lo, glm::vec2 hi) const {
    for (const ObjectRef& w : walls) {
        const auto* box = w ? w->get<BoxCollider>() : nullptr;
        if (!box) continue;
        const glm::vec3 c = w->position(), h = box->size * 0.5f;
        if (lo.x < c.x + h.x && c.x - h.x < hi.x && lo.y < c.z + h.z && c.z - h.z < hi.y) return true;
    }
    return false;
}

void cornerguard::remapReferences(const ReferenceMap& map) {
    for (ObjectRef& w : walls) map.remap(w);
}

}  // namespace zr::table
