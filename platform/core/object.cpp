/*
 * Implements the object tree: transforms, activity, parent links and component lifetime. Position,
 * rotation and scale are stored relative to the parent; the world getters walk up the tree to
 * compute their result, and the world setters take the parent's share out again. Label changes,
 * new components and activation are passed on to the scene. An object is active only if its
 * ancestors are too, so setActive() and setParent() compare that state before and after a change
 * and notify components only when it differs.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace zr {

glm::quat quatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

namespace {
// fmod keeps the sign, so -90 becomes 270. A tiny negative angle plus 360 can round to exactly
// 360, which the last test turns into 0 to keep the result below 360.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

glm::vec3 eulerFromQuat(const glm::quat& rotation) {
    // For R = Ry Rx Rz: R[1][2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
    // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&](int row, int col) { return m[col][row]; };  // GLM is column-major
    // Rounding can push the sine just past 1, where asin would return NaN.
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // Near 90 degrees cos x approaches 0, and it is a factor of all four atan2 arguments below, so
    // rounding noise would decide y and z. The limit corresponds to about 89.7 degrees.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Gimbal lock: only y + z or y - z is defined; put it all in y.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

// The labels are members declared before scene_, so they are built while scene_ is still unset.
// This works because their constructor only stores the owner's address and does not ask for its
// scene.
GameObject::GameObject(Scene& scene, std::string objectName)
    : name(*this, ObjectLabel::Kind::Name, std::move(objectName)), tag(*this, ObjectLabel::Kind::Tag), scene_(&scene) {}

ObjectLabel& ObjectLabel::operator=(std::string value) {
    if (value == value_) return *this;
    // The new text is in place before relabel() runs, so the scene sees the object under its new
    // label and gets the old one as an argument.
    std::string old = std::move(value_);
    value_ = std::move(value);
    owner_->scene().relabel(*owner_, kind_, old, value_);
    return *this;
}

GameObject::~GameObject() = default;

ObjectRef GameObject::ref() const { return ObjectRef(scene_, index_, generation_); }

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::warn("layer out of range 0-31 for '" + name + "': " + std::to_string(layer));
        return;
    }
    layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    const GameObject* o = this;
    while (o) {
        if (!o->active_) return false;
        o = o->parent_.get();
    }
    return true;
}

void GameObject::setActive(bool active) {
    if (active_ == active) return;
    const bool wasActive = activeInHierarchy();
    active_ = active;
    // Under an inactive ancestor only the own flag changes. Components hear of it later, when the
    // ancestor's activation reaches them through notifyActiveChanged().
    if (wasActive != activeInHierarchy()) notifyActiveChanged();
}

// Passes the new state down the tree, an object's own components before its children. Children
// whose own flag is off are skipped with all below them: they were inactive before and still are.
void GameObject::notifyActiveChanged() {
    const bool nowActive = activeInHierarchy();
    for (auto& c : components_) c->onActiveChanged(nowActive);
    if (nowActive) scene_->queueCreation(*this);
    for (const auto& child : children_)
        if (GameObject* c = child.get(); c && c->active_) c->notifyActiveChanged();
}

ObjectRef GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : ObjectRef();
}

// Searches a child's whole subtree before its next sibling, so a match deep under child 0 wins
// over child 1 itself. The starting object is not tested.
ObjectRef GameObject::findInChildren(std::string_view name) const {
    for (const ObjectRef& c : children_) {
        if (!c) continue;
        if (c->name == name) return c;
        if (ObjectRef found = c->findInChildren(name)) return found;
    }
    return {};
}

// A root gives 0, the same as a first child; check parent() to tell them apart.
int GameObject::siblingIndex() const {
    const GameObject* p = parent_.get();
    if (!p) return 0;
    for (std::size_t i = 0; i < p->children_.size(); ++i)
        if (p->children_[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::setParent(ObjectRef newParent, bool keepWorld) {
    GameObject* np = newParent.get();
    // The walk starts at the new parent itself, so parenting an object to itself is refused too. A
    // cycle would make every walk up the tree endless.
    for (GameObject* a = np; a; a = a->parent_.get()) {
        if (a == this) {
            log::warn("cannot parent '" + name + "' under its own descendant");
            return;
        }
    }
    // World values depend on the parent link, so they must be read before it changes.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScl = worldScale();
    const bool wasActive = activeInHierarchy();
    if (GameObject* old = parent_.get()) {
        std::erase_if(old->children_, [&](const ObjectRef& r) { return r.get() == this; });
    }
    parent_ = np ? newParent : ObjectRef();
    // The object goes to the end of the list, so setting the parent it already has makes it the
    // last sibling.
    if (np) np->children_.push_back(ref());
    if (keepWorld) {
        // These setters convert against parent_, so they must come after the new link is set.
        setPosition(worldPos);
        setRotation(worldRot);
        const glm::vec3 ps = np ? np->worldScale() : glm::vec3(1);
        // World scale 6 under a parent scale of 2 becomes local 3. An axis on which the parent's
        // scale is 0 cannot be divided out and gets 0.
        localScale_ = glm::vec3(ps.x != 0 ? worldScl.x / ps.x : 0, ps.y != 0 ? worldScl.y / ps.y : 0,
                                ps.z != 0 ? worldScl.z / ps.z : 0);
    }
    // Needed for keepWorld = false, where no setter has run but the object may have moved in the
    // world.
    markTransformChanged();
    if (wasActive != activeInHierarchy()) notifyActiveChanged();
}

// Descendants move along in the world, but their own counters stay as they are.
void GameObject::markTransformChanged() { ++transformVersion_; }

void GameObject::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markTransformChanged();
}
void GameObject::setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    markTransformChanged();
}
void GameObject::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markTransformChanged();
}

// Scale applies first, then rotation, then translation. Unevenly scaled parents with rotated
// children can put skew into this matrix, which worldScale() and transformPoint() leave out.
glm::mat4 GameObject::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1), localScale_);
    if (const GameObject* p = parent_.get()) return p->localToWorld() * local;
    return local;
}

glm::vec3 GameObject::position() const {
    if (const GameObject* p = parent_.get()) return p->transformPoint(localPosition_);
    return localPosition_;
}

glm::quat GameObject::rotation() const {
    if (const GameObject* p = parent_.get()) return glm::normalize(p->rotation() * localRotation_);
    return localRotation_;
}

glm::vec3 GameObject::worldScale() const {
    if (const GameObject* p = parent_.get()) return p->worldScale() * localScale_;
    return localScale_;
}

glm::vec3 GameObject::transformPoint(const glm::vec3& local) const {
    // At position x = 1 with scale 2 and no rotation, local x = 3 lands at 1 + 2 * 3 = 7.
    return position() + rotation() * (worldScale() * local);
}

// Undoes the parent's transformPoint() in reverse order: subtract its position, turn back, divide
// by its scale. With the parent at x = 1 and scale 2, world 7 gives local 3.
void GameObject::setPosition(const glm::vec3& p) {
    if (const GameObject* parent = parent_.get()) {
        const glm::vec3 s = parent->worldScale();
        const glm::vec3 d = glm::inverse(parent->rotation()) * (p - parent->position());
        localPosition_ = glm::vec3(s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0);
    } else {
        localPosition_ = p;
    }
    markTransformChanged();
}

// rotation() computes parent * local, so the parent's inverse has to be applied on the left.
void GameObject::setRotation(const glm::quat& q) {
    if (const GameObject* parent = parent_.get())
        localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * q);
    else
        localRotation_ = glm::normalize(q);
    markTransformChanged();
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    components_.push_back(std::move(component));
    scene_->registerComponent(c, *this);
    // In an inactive hierarchy nothing is queued yet; notifyActiveChanged() does it on activation.
    if (activeInHierarchy()) scene_->queueCreation(*this);
    return c;
}

void GameObject::removeComponent(Component& component) {
    // Searches afresh on each call, because onDestroyed() may change components_ and invalidate an
    // earlier iterator.
    auto held = [&] {
        return std::find_if(components_.begin(), components_.end(), [&](const auto& c) { return c.get() == &component; });
    };
    if (held() == components_.end()) return;
    if (component.created_) {
        component.created_ = false;  // onDestroyed() runs once, even if it removes the component again
        component.onDestroyed();
    }
    // onDestroyed() may have removed the component already.
    auto it = held();
    if (it == components_.end()) return;
    scene_->unregisterComponent(component);
    std::unique_ptr<Component> removed = std::move(*it);
    components_.erase(it);
    // A component may remove itself from its own callback: keep it alive until that returns.
    if (scene_->dispatching()) scene_->retire(std::move(removed));
}

}  // namespace zr
