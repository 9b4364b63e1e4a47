/*
 * Keeps objects and components in numbered slots, where a reference holds an index and a
 * generation and so reads none once its target is gone. step() runs a frame in a fixed order:
 * creation callbacks, physics steps, pointer events, frame callbacks, then destruction, with a
 * requested scene change left to the very end. Callbacks may add or destroy things during a pass,
 * because targets are looked up again before each call and destroy() only marks an object until
 * processDestruction(). dispatchDepth_ counts the callbacks under way.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace zr {

namespace {

// A freed slot when there is one (its generation already moved on), else a new one.
template <class Slot>
std::uint32_t takeSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& freed) {
    if (freed.empty()) {
        slots.emplace_back();
        return static_cast<std::uint32_t>(slots.size() - 1);
    }
    // The most recently freed index comes back first, so slot numbers say nothing about age.
    const std::uint32_t index = freed.back();
    freed.pop_back();
    return index;
}

// Every reference taken to the slot's last occupant reads none from now on.
template <class Slot>
void releaseSlot(Slot& slot, std::uint32_t index, std::vector<std::uint32_t>& freed) {
    // A reference to slot 5 at generation 2 stops matching once the slot is at 3, even after a new
    // occupant moves in.
    ++slot.generation;
    freed.push_back(index);
}

}  // namespace

GameObject* resolveObject(const Scene* scene, std::uint32_t index, std::uint32_t generation) {
    return scene->resolve(index, generation);
}
Component* resolveComponent(const Scene* scene, std::uint32_t index, std::uint32_t generation) {
    return scene->resolveComponentSlot(index, generation);
}

ObjectRef Component::object() const { return owner_ ? owner_->ref() : ObjectRef(); }
// Needs an owner, unlike object(), which gives an empty reference for a component that is not
// attached.
Scene& Component::scene() const { return owner_->scene(); }

void ReferenceMap::addComponent(const Component& from, const Component& to) {
    const Ref<Component> r = from.ref<Component>();
    // The generation is kept beside the copy because an index alone may later belong to another
    // component.
    components_[r.index()] = {r.generation(), &to};
}

void ReferenceMap::remap(ObjectRef& ref) const {
    auto it = objects_.find(ref.index());
    // References to objects outside the copied subtree are not in the map and stay as they are, so
    // the copy shares those objects with its original.
    if (it != objects_.end() && it->second.from == ref) ref = it->second.to;
}

Scene::Scene() : physics_(std::make_unique<PhysicsWorld>(*this)) {
    objects_.emplace_back();     // slot 0 is never used: index 0 means none
    components_.emplace_back();
    layerNames_ = {{"Default", 0}, {"Ignore Raycast", kLayerIgnoreRaycast}, {"UI", kLayerUI}};
}

// Clearing in the destructor body lets onDestroyed() handlers and component destructors run while
// physics_ and the other members still exist.
Scene::~Scene() { clearAll(); }

// ---- slots ----

GameObject* Scene::resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index == 0 || index >= objects_.size()) return nullptr;
    const ObjectSlot& slot = objects_[index];
    // Marking alone does not change the slot: an object passed to destroy() still resolves until
    // destroyNow() releases it.
    return slot.generation == generation ? slot.object.get() : nullptr;
}

Component* Scene::resolveComponentSlot(std::uint32_t index, std::uint32_t generation) const {
    if (index == 0 || index >= components_.size()) return nullptr;
    const ComponentSlot& slot = components_[index];
    return slot.generation == generation ? slot.component : nullptr;
}

void Scene::registerComponent(Component& component, GameObject& owner) {
    const std::uint32_t index = takeSlot(components_, freeComponents_);
    components_[index].component = &component;
    ++componentSetVersion_;
    component.owner_ = &owner;
    component.scene_ = this;
    component.index_ = index;
    component.generation_ = components_[index].generation;
    // Slots are reused, so the order of adding is recorded separately here for dispatch() to
    // follow.
    addedOrder_.push_back(component.ref<Component>());
}

void Scene::unregisterComponent(Component& component) {
    ComponentSlot& slot = components_[component.index_];
    slot.component = nullptr;
    ++componentSetVersion_;
    releaseSlot(slot, component.index_, freeComponents_);
    // The entry in addedOrder_ stays behind and reads none; this count tells dispatch() that there
    // is something to sweep out.
    ++removedSinceCompaction_;
}

ObjectRef Scene::create(std::string name, ObjectRef parent) {
    const std::uint32_t index = takeSlot(objects_, freeObjects_);
    ObjectSlot& slot = objects_[index];
    slot.object = std::make_unique<GameObject>(*this, std::move(name));
    slot.object->setSlot(index, slot.generation);
    // This number only grows, which lets lookups put the oldest object first even when it sits in
    // a high slot.
    slot.order = nextOrder_++;
    // Done by hand because relabel() ignores an object that has no slot yet, as was the case when
    // the constructor received the name.
    indexLabel(byName_, slot.object->name.str(), index);
    ++liveObjects_;
    ObjectRef ref(this, index, slot.generation);
    if (parent) ref->setParent(parent, false);
    return ref;
}

// ---- lookups ----

void Scene::indexLabel(LabelIndex& index, const std::string& label, std::uint32_t slot) {
    // Empty labels are left out, so looking up "" finds nothing and untagged objects do not pile
    // up under one key.
    if (!label.empty()) index[label].push_back(slot);
}

void Scene::unindexLabel(LabelIndex& index, const std::string& label, std::uint32_t slot) {
    auto it = index.find(label);
    if (it == index.end()) return;
    std::erase(it->second, slot);
    // Dropping an emptied entry keeps the index from growing with names no longer in use.
    if (it->second.empty()) index.erase(it);
}

void Scene::relabel(GameObject& object, ObjectLabel::Kind kind, const std::string& from, const std::string& to) {
    LabelIndex& index = kind == ObjectLabel::Kind::Name ? byName_ : byTag_;
    const std::uint32_t slot = object.ref().index();
    if (slot == 0 || !resolve(slot, object.ref().generation())) return;  // not placed in the scene yet
    // Removing before adding keeps the slot listed once even when both labels are equal.
    unindexLabel(index, from, slot);
    indexLabel(index, to, slot);
}

ObjectRef Scene::firstActive(const LabelIndex& index, std::string_view label) const {
    auto it = index.find(label);
    if (it == index.end()) return {};
    const GameObject* best = nullptr;
    std::uint64_t bestOrder = 0;
    for (std::uint32_t slot : it->second) {
        const ObjectSlot& s = objects_[slot];
        const GameObject* o = s.object.get();
        if (!o || !o->activeInHierarchy()) continue;
        // The list is in the order the labels were given, not by age. If object 7 is created as
        // "Card" and object 3 is renamed to it later, 7 stands first in the list but 3 wins here.
        if (!best || s.order < bestOrder) {
            best = o;
            bestOrder = s.order;
        }
    }
    return best ? best->ref() : ObjectRef();
}

ObjectRef Scene::find(std::string_view name) const { return firstActive(byName_, name); }

ObjectRef Scene::findWithTag(std::string_view tag) const { return firstActive(byTag_, tag); }

std::vector<ObjectRef> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<std::pair<std::uint64_t, ObjectRef>> found;
    if (auto it = byTag_.find(tag); it != byTag_.end()) {
        for (std::uint32_t slot : it->second) {
            const ObjectSlot& s = objects_[slot];
            const GameObject* o = s.object.get();
            if (o && o->activeInHierarchy()) found.emplace_back(s.order, o->ref());
        }
    }
    // Sorted by creation order for the same reason as in firstActive(): a later relabelling
    // appends an old object at the end.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ObjectRef> out;
    out.reserve(found.size());
    for (auto& [order, ref] : found) out.push_back(ref);
    return out;
}

std::vector<ObjectRef> Scene::roots() const {
    // Results come in slot order, which differs from creation order once slots are reused.
    // Inactive roots are included.
    std::vector<ObjectRef> out;
    for (const ObjectSlot& slot : objects_)
        if (const GameObject* o = slot.object.get(); o && !o->parent()) out.push_back(o->ref());
    return out;
}

void Scene::forEachComponent(bool includeInactive, const std::function<void(Component&)>& fn) const {
    // Walked by index with the size read anew each turn, since fn may add components and make the
    // vector move. One added in a higher slot is visited in the same pass.
    for (std::size_t i = 1; i < components_.size(); ++i) {
        Component* c = components_[i].component;
        if (!c) continue;
        if (!includeInactive && !c->owner_->activeInHierarchy()) continue;
        fn(*c);
    }
}

Camera* Scene::mainCamera() const {
    // The answer rarely changes: check the last one before scanning.
    if (Camera* cached = mainCamera_.get();
        cached && cached->isMain && cached->enabled && !cached->gameObject().destroyed() &&
        cached->gameObject().activeInHierarchy())
        return cached;
    Camera* found = nullptr;
    forEachComponent(false, [&](Component& c) {
        // forEachComponent() cannot be stopped early, so after the first match the remaining calls
        // return at once.
        if (found) return;
        if (auto* cam = dynamic_cast<Camera*>(&c); cam && cam->isMain && cam->enabled) found = cam;
    });
    // When no camera qualifies the stored reference is empty and the next call scans again. A
    // stored camera stays the answer while it qualifies, even if another one in a lower slot does
    // too.
    mainCamera_ = found ? found->ref<Camera>() : Ref<Camera>();
    return found;
}

// ---- layers ----

int Scene::layerNamed(std::string_view name) {
    if (auto it = layerNames_.find(name); it != layerNames_.end()) return it->second;
    // An unknown name is given the lowest free number from 10 to 31 and keeps it. Layers stay
    // below 32 because each is one bit of an int mask, as in routePointer().
    for (int layer = 10; layer < 32; ++layer) {
        bool used = false;
        for (const auto& [n, l] : layerNames_) used = used || l == layer;
        if (!used) {
            layerNames_.emplace(std::string(name), layer);
            return layer;
        }
    }
    log::warn("no free layer for '" + std::string(name) + "'");
    // With all numbers taken the name falls back to layer 0, "Default", and is not remembered, so
    // each later call warns again.
    return 0;
}

// ---- services ----

Prefs& Scene::prefs() {
    // Preferences and resources have no null version to fall back on, unlike the font, audio and
    // image services below, so they must be installed before first use.
    assert(prefs_ && "no preferences store installed");
    return *prefs_;
}
Resources& Scene::resources() {
    assert(resources_ && "no resource store installed");
    return *resources_;
}
FontBackend& Scene::font() {
    // The installed backend is checked on each call, so one installed after the null version was
    // made takes over from then on.
    if (font_) return *font_;
    if (!nullFont_) nullFont_ = makeNullFontBackend();
    return *nullFont_;
}
AudioBackend& Scene::audio() {
    if (audio_) return *audio_;
    if (!nullAudio_) nullAudio_ = makeNullAudioBackend();
    return *nullAudio_;
}
ImageCodec& Scene::images() {
    if (images_) return *images_;
    if (!nullImages_) nullImages_ = makeNullImageCodec();
    return *nullImages_;
}

// ---- creation ----

void Scene::queueCreation(GameObject& object) { pendingCreation_.push_back(object.ref()); }

void Scene::flushCreations() {
    // The queue may grow while it is being run: creation work instantiates objects too.
    for (std::size_t i = 0; i < pendingCreation_.size(); ++i) {
        // Looked up by index each time, because a growing queue may move its entries in memory.
        GameObject* o = pendingCreation_[i].get();
        // An inactive object is passed over and leaves the queue at the final clear, so its
        // components wait until it is queued again.
        if (!o || o->pendingDestroy_ || !o->activeInHierarchy()) continue;
        // By reference, not by index: a creation may remove its own or another component.
        // Components added meanwhile queue the object again.
        std::vector<Ref<Component>> components;
        components.reserve(o->components_.size());
        for (const auto& c : o->components_) components.push_back(c->ref<Component>());
        for (const auto& r : components) {
            Component* c = r.get();
            if (!c || c->created_) continue;
            // Set before the call, so if onCreated() queues its object again this component is
            // found done and is not called twice.
            c->created_ = true;
            ++dispatchDepth_;
            c->onCreated();
            endCallback();
            o = pendingCreation_[i].get();  // the object may have been destroyed meanwhile
            // Deactivating or destroying the object in one handler keeps its remaining components
            // from being created in this pass.
            if (!o || !o->activeInHierarchy()) break;
        }
    }
    pendingCreation_.clear();
}

void Scene::endCallback() {
    // Callbacks can nest, and retired_ has to last until the outermost one returns: with two under
    // way, the first to end brings the depth to 1 and clears nothing.
    if (--dispatchDepth_ == 0) retired_.clear();
}

bool Scene::callable(const Component& c) const {
    return c.created_ && c.enabled && !c.owner_->pendingDestroy_ && c.owner_->activeInHierarchy();
}

template <class Fn>
void Scene::dispatch(Fn&& fn) {
    // Sweeping shifts later entries down, which would make a pass already walking the list by
    // index skip some, so it waits until no callback is running.
    if (removedSinceCompaction_ > 0 && !dispatching()) {
        std::erase_if(addedOrder_, [](const Ref<Component>& r) { return !r; });
        removedSinceCompaction_ = 0;
    }
    // In the order components were added; those added during the pass wait for the next
    // one. Indexed, since the list grows while it is walked.
    const std::size_t count = addedOrder_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = addedOrder_[i].get();
        if (!c || !callable(*c)) continue;
        ++dispatchDepth_;
        fn(*c);
        endCallback();
        // Objects made by this callback are created before the next component is called. Those
        // made during onFrame() can therefore already take part in the onAfterFrame() pass of the
        // same frame.
        if (!pendingCreation_.empty()) flushCreations();
    }
}

template <class Fn>
void Scene::sendToObject(ObjectRef object, Fn&& fn) {
    GameObject* o = object.get();
    if (!o) return;
    // The targets are copied as references first, since a handler may add or remove components or
    // destroy the object. Components added meanwhile do not get this event.
    std::vector<Ref<Component>> targets;
    for (const auto& c : o->components_) targets.push_back(c->ref<Component>());
    for (const auto& r : targets) {
        Component* c = r.get();
        if (!c || !callable(*c)) continue;
        ++dispatchDepth_;
        fn(*c);
        endCallback();
        if (!pendingCreation_.empty()) flushCreations();
    }
}

// ---- the frame ----

void Scene::step(float frameSeconds) {
    inFrame_ = true;
    // A stall of 1.2 seconds counts as 0.25, and a negative duration as 0.
    time_.deltaTime = std::clamp(frameSeconds, 0.0f, 0.25f);
    flushCreations();
    runPhysicsSteps();
    routePointer();
    dispatch([](Component& c) { c.onFrame(); });
    dispatch([](Component& c) { c.onAfterFrame(); });
    processDestruction();
    // Advanced after the callbacks, so onFrame() and onAfterFrame() both read the time at which
    // the frame began.
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    inFrame_ = false;
    // With inFrame_ off, loadScene() now acts instead of storing the name again. Of several
    // requests made in one frame the last one wins.
    if (!pendingScene_.empty()) {
        std::string name;
        std::swap(name, pendingScene_);
        loadScene(name);
    }
}

void Scene::runPhysicsSteps() {
    physicsAccumulator_ += time_.deltaTime;
    // With a fixed step of 0.02, an accumulated 0.05 gives two steps and leaves 0.01 for the next
    // frame. The small addition keeps a quotient such as 0.9999995 from being cut down to 0 by
    // rounding error.
    int steps = static_cast<int>(physicsAccumulator_ / time_.fixedDeltaTime + 1e-6);
    if (steps > time_.maxStepsPerFrame) {
        steps = time_.maxStepsPerFrame;
        physicsAccumulator_ = steps * time_.fixedDeltaTime;  // drop the rest of a stalled frame
    }
    const double frameStart = time_.time;
    for (int s = 0; s < steps; ++s) {
        time_.inPhysicsStep = true;
        // Each step sees its own time: from a frame start of 10.0 with steps of 0.02, handlers
        // read 10.02, then 10.04. The frame's start time is put back after the loop, because
        // step() adds deltaTime itself.
        time_.time = frameStart + (s + 1) * static_cast<double>(time_.fixedDeltaTime);
        dispatch([](Component& c) { c.onPhysicsStep(); });
        // Contacts go out before the next step begins, so a handler's changes already count in
        // that step.
        deliverContacts(physics_->simulate(time_.fixedDeltaTime));
        physicsAccumulator_ -= time_.fixedDeltaTime;
    }
    time_.inPhysicsStep = false;
    time_.time = frameStart;
    // The rounding allowance above may run a step slightly early, leaving a tiny negative
    // remainder that is dropped here.
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
}

void Scene::deliverContacts(const std::vector<ContactEvent>& events) {
    for (const ContactEvent& e : events) {
        // A handler may destroy either end: both are checked again before each delivery.
        if (!e.a || !e.b || e.a->destroyed() || e.b->destroyed()) continue;
        sendToObject(e.a, [&](Component& c) { c.onCollisionBegin({e.b, e.impulse, e.relativeVelocity}); });
        if (!e.a || !e.b || e.a->destroyed() || e.b->destroyed()) continue;
        // The same contact seen from the other end: if a receives an impulse of (0, 5, 0), b
        // receives (0, -5, 0).
        sendToObject(e.b, [&](Component& c) { c.onCollisionBegin({e.a, -e.impulse, -e.relativeVelocity}); });
    }
}

void Scene::routePointer() {
    // The hook is optional. When it claims the pointer, no ray is cast and hit stays empty, so the
    // object hovered until now gets onPointerLeave().
    const bool overInterface = interfacePointerHook && interfacePointerHook(*this);
    ObjectRef hit;
    if (!overInterface) {
        if (Camera* cam = mainCamera()) {
            const Ray ray = cam->screenPointToRay(input_.pointer());
            // Sets all bits except the one for the layer that rays should pass through.
            const int mask = ~(1 << kLayerIgnoreRaycast);
            if (auto h = physics_->raycast(ray.origin, ray.direction, cam->farClip, mask, true)) hit = h->object;
        }
    }
    if (input_.buttonDown(Button::Primary) && !overInterface) {
        // A press on empty space stores an empty reference, which sendToObject() ignores and which
        // later suppresses onPressEnd().
        pointer_.pressed = hit;
        sendToObject(hit, [](Component& c) { c.onPressBegin(); });
    }
    if (input_.buttonUp(Button::Primary) && pointer_.pressed) {
        // The release goes to the object that took the press, wherever the pointer is now, even
        // over the interface.
        const ObjectRef pressed = pointer_.pressed;
        pointer_.pressed = {};
        sendToObject(pressed, [](Component& c) { c.onPressEnd(); });
    }
    if (!(hit == pointer_.hovered)) {
        const ObjectRef left = pointer_.hovered;
        pointer_.hovered = hit;
        if (left) sendToObject(left, [](Component& c) { c.onPointerLeave(); });
    }
    // Sent each frame while the pointer stays on the object, not just on entry. The reference is
    // tested again because the handlers above may run code that changes things.
    if (pointer_.hovered) sendToObject(pointer_.hovered, [](Component& c) { c.onPointerOver(); });
}

// ---- destruction ----

void Scene::markForDestruction(GameObject& object) {
    object.pendingDestroy_ = true;
    // Marking the whole subtree at once makes callable() refuse the children too, so they get no
    // more frame or pointer callbacks.
    for (const auto& child : object.children_)
        if (GameObject* c = child.get()) markForDestruction(*c);
}

void Scene::destroy(ObjectRef object) {
    GameObject* o = object.get();
    // A child already marked through its parent is not queued separately; it goes when the parent
    // goes.
    if (!o || o->pendingDestroy_) return;
    markForDestruction(*o);
    pendingDestruction_.push_back(object);
}

void Scene::processDestruction() {
    while (!pendingDestruction_.empty()) {
        std::vector<ObjectRef> batch;
        // Handlers may destroy further objects. Those land in the emptied queue and form the next
        // batch of the loop.
        std::swap(batch, pendingDestruction_);
        // Callbacks for the whole batch first, so a handler still sees its siblings.
        std::vector<GameObject*> order;
        std::function<void(GameObject&)> collect = [&](GameObject& o) {
            order.push_back(&o);
            for (const auto& child : o.children_)
                if (GameObject* c = child.get()) collect(*c);
        };
        for (const auto& r : batch)
            if (GameObject* o = r.get()) collect(*o);
        std::vector<Ref<Component>> toNotify;
        // Components whose onCreated() never ran get no onDestroyed() either, which keeps the two
        // calls paired.
        for (GameObject* o : order)
            for (const auto& c : o->components_)
                if (c->created_) toNotify.push_back(c->ref<Component>());
        for (const auto& r : toNotify) {
            // An object destroyed shortly before its parent is collected twice, once by itself and
            // once under the parent. The created_ test drops the second call.
            if (Component* c = r.get(); c && c->created_) {
                c->created_ = false;  // once, even if it removes itself meanwhile
                ++dispatchDepth_;
                c->onDestroyed();
                endCallback();
            }
        }
        // References are resolved again, since an earlier entry may already have taken this object
        // down as its child.
        for (const auto& r : batch)
            if (GameObject* o = r.get()) destroyNow(*o);
    }
}

void Scene::destroyNow(GameObject& object) {
    if (GameObject* p = object.parent_.get())
        std::erase_if(p->children_, [&](const ObjectRef& r) { return r.get() == &object; });
    object.parent_ = {};
    std::vector<ObjectRef> kids = object.children_;
    for (const auto& child : kids)
        if (GameObject* c = child.get()) {
            // Cut before the nested call, so the child does not search this object's list to
            // remove itself.
            c->parent_ = {};
            destroyNow(*c);
        }
    // Unregistered while the components still exist, so references to them already read none when
    // their destructors run.
    for (auto& c : object.components_) unregisterComponent(*c);
    const std::uint32_t index = object.index_;
    unindexLabel(byName_, object.name.str(), index);
    unindexLabel(byTag_, object.tag.str(), index);
    ObjectSlot& slot = objects_[index];
    // Taken out before the slot is released, so the object is unreachable by reference while it is
    // being destroyed.
    std::unique_ptr<GameObject> doomed = std::move(slot.object);
    releaseSlot(slot, index, freeObjects_);
    --liveObjects_;
    doomed.reset();  // components' destructors release their engine resources here
}

void Scene::clearAll() {
    std::vector<ObjectRef> all;
    for (const ObjectSlot& slot : objects_)
        if (slot.object && !slot.object->parent()) all.push_back(slot.object->ref());
    // Roots are enough, since destroy() takes their descendants along.
    for (const auto& r : all) destroy(r);
    processDestruction();
    // Drops entries for the objects just destroyed, along with whatever their handlers queued.
    pendingCreation_.clear();
    pointer_ = {};
}

// ---- templates, copies, scenes ----

void Scene::registerTemplate(std::string path, TemplateBuilder builder) {
    templates_[std::move(path)] = std::move(builder);
}

std::vector<std::string> Scene::templatePaths() const {
    std::vector<std::string> paths;
    paths.reserve(templates_.size());
    for (const auto& [path, builder] : templates_) paths.push_back(path);
    return paths;
}

ObjectRef Scene::instantiate(const TemplateRef& tmpl, const glm::vec3& position, const glm::quat& rotation) {
    auto it = templates_.find(tmpl.path);
    if (it == templates_.end()) {
        log::warn("unknown template: " + tmpl.path);
        return {};
    }
    ObjectRef root = it->second(*this);
    if (!root) return {};
    // Extensions run before the clone suffix and the placement are applied, so they see the object
    // as its builder left it, and a position they give the root is overwritten.
    if (auto ext = templateExtensions_.find(tmpl.path); ext != templateExtensions_.end())
        for (const TemplateExtension& extend : ext->second) extend(*this, root);
    root->name += kCloneSuffix;
    root->setPosition(position);
    root->setRotation(rotation);
    return root;
}

ObjectRef Scene::instantiate(const TemplateRef& tmpl, const glm::vec3& position, const glm::quat& rotation,
                             ObjectRef parent, bool keepWorld) {
    ObjectRef root = instantiate(tmpl, position, rotation);
    // Parented last, so setParent() starts from the final position and rotation.
    if (root && parent) root->setParent(parent, keepWorld);
    return root;
}

ObjectRef Scene::copySubtree(const GameObject& source, ObjectRef parent, ReferenceMap& map,
                             std::vector<std::pair<Component*, Component*>>& pairs) {
    // create() may make objects_ move, but source stays valid because each slot holds its object
    // through a unique_ptr.
    ObjectRef copy = create(source.name);
    GameObject& c = *copy;
    c.tag = source.tag;
    c.layer_ = source.layer_;
    c.active_ = source.active_;
    c.localPosition_ = source.localPosition_;
    c.localRotation_ = source.localRotation_;
    c.localScale_ = source.localScale_;
    if (parent) {
        // Linked by hand instead of through setParent(), so the local placement copied above is
        // carried over unchanged.
        c.parent_ = parent;
        parent->children_.push_back(copy);
    }
    map.add(source.ref(), copy);
    for (const auto& comp : source.components_) {
        Component& added = c.attach(comp->clone());
        map.addComponent(*comp, added);
        pairs.emplace_back(comp.get(), &added);
    }
    for (const auto& child : source.children_)
        if (const GameObject* ch = child.get()) copySubtree(*ch, copy, map, pairs);
    return copy;
}

ObjectRef Scene::copy(ObjectRef source, const glm::vec3& position, const glm::quat& rotation, ObjectRef parent,
                      bool keepWorld) {
    GameObject* s = source.get();
    if (!s) return {};
    ReferenceMap map;
    std::vector<std::pair<Component*, Component*>> pairs;
    ObjectRef root = copySubtree(*s, {}, map, pairs);
    // Waits until the whole subtree is copied: a component on the root may refer to a child whose
    // copy does not exist until the recursion reaches it.
    for (auto& [from, to] : pairs) to->remapReferences(map);
    root->name += kCloneSuffix;
    root->setPosition(position);
    root->setRotation(rotation);
    if (parent) root->setParent(parent, keepWorld);
    return root;
}

void Scene::registerSceneBuilder(std::string name, std::function<void(Scene&)> builder) {
    sceneBuilders_[std::move(name)] = std::move(builder);
}

void Scene::extendTemplate(std::string path, TemplateExtension extension) {
    // Extensions add up and run in the order registered, whereas registering a builder again
    // replaces the earlier one.
    templateExtensions_[std::move(path)].push_back(std::move(extension));
}

void Scene::extendScene(std::string name, std::function<void(Scene&)> extension) {
    sceneExtensions_[std::move(name)].push_back(std::move(extension));
}

void Scene::noteMarkedText(ObjectRef textObject, std::string_view text) {
    if (markedTextHook && textObject && !text.empty() && text.front() == '@') markedTextHook(textObject);
}

void Scene::loadScene(const std::string& name) {
    // Clearing the scene during a frame would destroy objects whose callbacks are still running,
    // so the name is kept for the end of step().
    if (inFrame_) {
        pendingScene_ = name;
        return;
    }
    auto it = sceneBuilders_.find(name);
    // Checked before anything is cleared, so an unknown name leaves the current scene in place.
    if (it == sceneBuilders_.end()) {
        log::warn("unknown scene: " + name);
        return;
    }
    clearAll();
    // Physics time left over from the old scene must not cause steps in the new one.
    physicsAccumulator_ = 0;
    sceneName_ = name;
    it->second(*this);
    if (auto ext = sceneExtensions_.find(name); ext != sceneExtensions_.end())
        for (const auto& extend : ext->second) extend(*this);
    // Runs after the builder and its extensions, so the onCreated() calls it makes find the scene
    // fully assembled.
    flushCreations();
}

}  // namespace zr
