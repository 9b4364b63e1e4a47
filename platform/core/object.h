// Scene objects: name, tag, layer, active flag, hierarchy, transform, components.
// Only a parent owns its children and an object its components; everything
// else refers to objects through ObjectRef.
#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/label.h"

namespace zr {

// Euler angles in degrees, rotation = Ry * Rx * Rz (about z first, then x, then y).
glm::quat quatFromEuler(const glm::vec3& degrees);
// Each angle in [0, 360).
glm::vec3 eulerFromQuat(const glm::quat& rotation);

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Scene& scene() const { return *scene_; }
    ObjectRef ref() const;

    ObjectLabel name;  // lookups by name are indexed: assign it like a string
    ObjectLabel tag;   // "" is untagged
    int layer() const { return layer_; }
    void setLayer(int layer);  // 0-31; out of range logs and keeps the old layer

    // Own flag, and whether it and every ancestor are active.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);  // takes effect at once
    bool destroyed() const { return pendingDestroy_; }  // marked; gone at the end of the frame

    // Hierarchy. Children are ordered; child(i) is none past the end.
    ObjectRef parent() const { return parent_; }
    const std::vector<ObjectRef>& children() const { return children_; }
    ObjectRef child(std::size_t index) const;
    std::size_t childCount() const { return children_.size(); }
    // The first object of that name below this one (depth first, active or
    // not), or none: how a template's named slots are found inside one tree.
    ObjectRef findInChildren(std::string_view name) const;
    int siblingIndex() const;
    // Re-parents (none = root). keepWorld keeps the world placement; otherwise the
    // local values stay and now count relative to the new parent.
    void setParent(ObjectRef parent, bool keepWorld = true);

    // Local transform.
    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    glm::vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }
    void setLocalScale(const glm::vec3& s);

    // World transform.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    glm::vec3 worldScale() const;  // product of the scales up the hierarchy (no skew)
    glm::mat4 localToWorld() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }

    // Counts every change of this object's own transform (physics uses it to spot teleports).
    std::uint64_t transformVersion() const { return transformVersion_; }

    // Components. add() returns the new component; the object owns it.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        attach(std::move(component));
        return result;
    }
    // The first component of type T (or derived), or nullptr.
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    Ref<T> getRef() const {
        T* t = get<T>();
        return t ? t->template ref<T>() : Ref<T>();
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component& attach(std::unique_ptr<Component> component);
    // Removes at once (its onDestroyed() runs first): get() no longer finds it and
    // its references read none. Deleted at once, or, when called from a callback
    // (the component's own included), after the callbacks under way have returned.
    // Callers must not keep raw pointers.
    void removeComponent(Component& component);

    // Internal: called by the scene.
    void setSlot(std::uint32_t index, std::uint32_t generation) { index_ = index; generation_ = generation; }

private:
    friend class Scene;
    void markTransformChanged();
    void notifyActiveChanged();

    Scene* scene_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
    int layer_ = 0;
    bool active_ = true;
    bool pendingDestroy_ = false;
    ObjectRef parent_;
    std::vector<ObjectRef> children_;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    std::uint64_t transformVersion_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace zr
