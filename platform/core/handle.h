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

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const Scene* scene, std::uint32_t index, std::uint32_t generation)
        : scene_(scene), index_(index), generation_(generation) {}

    // The object, or nullptr when none or destroyed.
    GameObject* get() const { return scene_ ? resolveObject(scene_, index_, generation_) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const {
        GameObject* object = get();
        assert(object && "dereferencing a none object reference");
        return object;
    }
    GameObject& operator*() const { return *operator->(); }

    std::uint32_t index() const { return index_; }
    std::uint32_t generation() const { return generation_; }
    // Identity: same slot and generation (two nones are equal).
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
        if (!a.scene_ || !b.scene_) return !a.get() && !b.get();
        return a.scene_ == b.scene_ && a.index_ == b.index_ && a.generation_ == b.generation_;
    }

private:
    const Scene* scene_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A reference to a component of type T (or a subclass of T).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const Scene* scene, std::uint32_t index, std::uint32_t generation)
        : scene_(scene), index_(index), generation_(generation) {}
    template <class U>
    Ref(const Ref<U>& other)  // up-casts, like pointers
        : scene_(other.scene()), index_(other.index()), generation_(other.generation()) {
        static_assert(std::is_base_of_v<T, U>);
    }

    T* get() const {
        return scene_ ? static_cast<T*>(resolveComponent(scene_, index_, generation_)) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* component = get();
        assert(component && "dereferencing a none component reference");
        return component;
    }
    T& operator*() const { return *operator->(); }

    const Scene* scene() const { return scene_; }
    std::uint32_t index() const { return index_; }
    std::uint32_t generation() const { return generation_; }
    friend bool operator==(const Ref& a, const Ref& b) {
        if (!a.scene_ || !b.scene_) return !a.get() && !b.get();
        return a.scene_ == b.scene_ && a.index_ == b.index_ && a.generation_ == b.generation_;
    }

private:
    const Scene* scene_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace zr
