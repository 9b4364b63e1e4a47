// Generation-checked references to scene objects and components.
// The default value is none; a reference to a destroyed object or component
// reads as none (after the end of the frame in which it was destroyed).
// `if (!ref)` is the way to ask whether it still exists. Nothing dangles.
#pragma once
#include <cassert>
#include <cstdint>
#include <type_traits>

namespace zr {

class Scene;
class GameObject;
class Component;

// Resolves a slot against its scene; defined in scene.cpp.
GameObject* resolveObject(const Scene* scene, std::uint32_t index, std::uint32_t generation);
Component* resolveComponent(const Scene* scene, std::uint32_t index, std::uint32_t generation);

// What both kinds of reference share: a scene, a slot index and the slot's generation
// when the reference was taken. Derived supplies `static Target* resolve(scene, index,
// generation)`, nullptr once the slot was freed or reused.
template <class Target, class Derived>
class SlotRef {
public:
    // The target, or nullptr when none or destroyed.
    Target* get() const { return scene_ ? Derived::resolve(scene_, index_, generation_) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    Target* operator->() const {
        Target* target = get();
        assert(target && "dereferencing a none reference");
        return target;
    }
    Target& operator*() const { return *operator->(); }

    const Scene* scene() const { return scene_; }
    std::uint32_t index() const { return index_; }
    std::uint32_t generation() const { return generation_; }
    // Identity: same slot and generation (two nones are equal).
    friend bool operator==(const Derived& a, const Derived& b) {
        if (!a.scene_ || !b.scene_) return !a.get() && !b.get();
        return a.scene_ == b.scene_ && a.index_ == b.index_ && a.generation_ == b.generation_;
    }

protected:
    SlotRef() = default;
    SlotRef(const Scene* scene, std::uint32_t index, std::uint32_t generation)
        : scene_(scene), index_(index), generation_(generation) {}

private:
    const Scene* scene_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

class ObjectRef : public SlotRef<GameObject, ObjectRef> {
public:
    ObjectRef() = default;
    ObjectRef(const Scene* scene, std::uint32_t index, std::uint32_t generation)
        : SlotRef(scene, index, generation) {}

private:
    friend class SlotRef<GameObject, ObjectRef>;
    static GameObject* resolve(const Scene* scene, std::uint32_t index, std::uint32_t generation) {
        return resolveObject(scene, index, generation);
    }
};

// A reference to a component of type T (or a subclass of T).
template <class T>
class Ref : public SlotRef<T, Ref<T>> {
public:
    Ref() = default;
    Ref(const Scene* scene, std::uint32_t index, std::uint32_t generation)
        : SlotRef<T, Ref<T>>(scene, index, generation) {}
    template <class U>
    Ref(const Ref<U>& other)  // up-casts, like pointers
        : SlotRef<T, Ref<T>>(other.scene(), other.index(), other.generation()) {
        static_assert(std::is_base_of_v<T, U>);
    }

private:
    friend class SlotRef<T, Ref<T>>;
    static T* resolve(const Scene* scene, std::uint32_t index, std::uint32_t generation) {
        return static_cast<T*>(resolveComponent(scene, index, generation));
    }
};

}  // namespace zr
