// The scene: every object, the frame loop, lookups, instantiation and the
// services components reach through it (time, random, input, physics,
// preferences, resources, backends). The frame order is written down in
// platform/core/component.h.
#pragma once
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/backends.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/input/input.h"

namespace zr {

class PhysicsWorld;
class Prefs;
class Resources;
class Camera;

// Frame and physics-step time. Scene::step takes the frame length from its
// caller, so tests and --frames runs use a fixed frame time.
struct Time {
    float deltaTime = 1.0f / 60.0f;      // length of the last frame, s
    float fixedDeltaTime = 0.02f;        // physics step, s
    int maxStepsPerFrame = 8;            // a stalled frame cannot spiral
    double time = 0;                     // s since the scene started (physics time inside steps)
    std::uint64_t frameCount = 0;
    bool inPhysicsStep = false;
};

// The window's (or the test's) screen, in pixels.
struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 96;
};

// Which object is pressed and hovered; kept by the scene between frames.
struct PointerState {
    ObjectRef pressed;  // where the current primary press began
    ObjectRef hovered;
};

// Maps references inside a copied subtree to the copy.
class ReferenceMap {
public:
    void add(const ObjectRef& from, const ObjectRef& to) { objects_[from.index()] = {from, to}; }
    void addComponent(const Component& from, const Component& to);
    void remap(ObjectRef& ref) const;
    template <class T>
    void remap(Ref<T>& ref) const {
        auto it = components_.find(ref.index());
        if (it != components_.end() && it->second.fromGeneration == ref.generation())
            ref = it->second.to->template ref<T>();
    }

private:
    struct ObjectEntry {
        ObjectRef from, to;
    };
    struct ComponentEntry {
        std::uint32_t fromGeneration;
        const Component* to;
    };
    std::map<std::uint32_t, ObjectEntry> objects_;
    std::map<std::uint32_t, ComponentEntry> components_;
};

// A template: a builder that makes a fresh object tree and returns its root.
using TemplateBuilder = std::function<ObjectRef(Scene&)>;

// A reference to a registered template by resource path ("prefabs/golge", "dice/d6").
struct TemplateRef {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
};

// Named layers beyond the fixed ones.
inline constexpr int kLayerIgnoreRaycast = 2;  // skipped by pointer ray tests
inline constexpr int kLayerUI = 5;             // the interface layer
inline constexpr int kLayerSilentDice = 9;     // dice that make no collision sounds

struct ContactEvent {
    ObjectRef a, b;
    glm::vec3 impulse{0};           // on a
    glm::vec3 relativeVelocity{0};  // of b relative to a
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // ---- frame loop ----
    // Runs one frame of frameSeconds (clamped to 0..0.25 s). The input state must be in place.
    void step(float frameSeconds);
    // Runs pending creation callbacks now (for code outside callbacks, e.g. tests and setup).
    void flushCreations();

    // ---- objects ----
    ObjectRef create(std::string name, ObjectRef parent = {});
    // Marks the object and its children; they get onDestroyed() and vanish at the end of the frame.
    void destroy(ObjectRef object);
    // Lookups find active objects only, in creation order.
    ObjectRef find(std::string_view name) const;
    ObjectRef findWithTag(std::string_view tag) const;
    std::vector<ObjectRef> findAllWithTag(std::string_view tag) const;
    std::vector<ObjectRef> roots() const;
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachComponent(includeInactive, [&](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
        });
        return out;
    }
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        T* found = nullptr;
        forEachComponent(includeInactive, [&](Component& c) {
            if (!found) found = dynamic_cast<T*>(&c);
        });
        return found;
    }
    std::size_t objectCount() const { return liveObjects_; }

    // ---- templates and copies ----
    void registerTemplate(std::string path, TemplateBuilder builder);
    // Every registered template's path, sorted.
    std::vector<std::string> templatePaths() const;
    // Runs on every fresh tree of the template at `path`, right after its builder
    // (before the root is named and placed), in the order the extensions were
    // added: a feature adds its objects to a template another feature builds,
    // e.g. a row of controls into a panel or a group onto every die.
    using TemplateExtension = std::function<void(Scene&, ObjectRef root)>;
    void extendTemplate(std::string path, TemplateExtension extension);
    // Instantiates at a world position and rotation; the root's name gets the clone suffix.
    // Returns none (and logs) for an unknown template.
    ObjectRef instantiate(const TemplateRef& tmpl, const glm::vec3& position = glm::vec3(0),
                          const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    // Same, under a parent: keepWorld keeps the given world placement, otherwise the template's
    // local values (position, rotation, scale) stay and count relative to the parent.
    ObjectRef instantiate(const TemplateRef& tmpl, const glm::vec3& position, const glm::quat& rotation,
                          ObjectRef parent, bool keepWorld);
    // Copies a live object's subtree with its components' field values; references inside
    // the subtree point into the copy.
    ObjectRef copy(ObjectRef source, const glm::vec3& position, const glm::quat& rotation,
                   ObjectRef parent = {}, bool keepWorld = true);
    static constexpr std::string_view kCloneSuffix = "(Clone)";

    // ---- scenes by name ----
    void registerSceneBuilder(std::string name, std::function<void(Scene&)> builder);
    // Runs after the named scene's builder, every time the scene is built, in the
    // order the extensions were added: features add their objects and buttons to
    // a scene another feature builds. The builder may be registered later.
    void extendScene(std::string name, std::function<void(Scene&)> extension);
    // Destroys everything and builds the named scene at the end of this frame (at once outside a frame).
    void loadScene(const std::string& name);
    const std::string& activeSceneName() const { return sceneName_; }

    // ---- layers ----
    int layerNamed(std::string_view name);  // registers a new name on first use (layers 10-31)

    // ---- services ----
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // The seeded source of everything that shapes a roll.
    Random& random() { return random_; }
    // Draws for sounds, kept apart so that whether a clip is still playing
    // (wall-clock time) never shifts the draws of a seeded roll.
    Random& soundRandom() { return soundRandom_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    PhysicsWorld& physics() { return *physics_; }
    Prefs& prefs();          // asserts that one was installed
    Resources& resources();  // asserts that one was installed
    void setPrefs(Prefs* prefs) { prefs_ = prefs; }
    void setResources(Resources* resources) { resources_ = resources; }
    FontBackend& font();
    AudioBackend& audio();
    ImageCodec& images();
    void setFont(FontBackend* f) { font_ = f; }
    void setAudio(AudioBackend* a) { audio_ = a; }
    void setImages(ImageCodec* i) { images_ = i; }

    // The first active camera marked main, or nullptr.
    Camera* mainCamera() const;

    // The interface takes the pointer before the table: returns true when it consumed
    // the primary press of this frame (set by the UI system).
    std::function<bool(Scene&)> interfacePointerHook;
    PointerState& pointer() { return pointer_; }

    // Builders hand every text object they make whose text begins with "@" (a
    // marked text, a key into the language table) to this hook, which the
    // language feature installs. Without it the key is shown as it stands.
    std::function<void(ObjectRef textObject)> markedTextHook;
    // Calls the hook when `text` is marked and a hook is installed.
    void noteMarkedText(ObjectRef textObject, std::string_view text);

    // ---- internal, for handles and components ----
    GameObject* resolve(std::uint32_t index, std::uint32_t generation) const;
    Component* resolveComponentSlot(std::uint32_t index, std::uint32_t generation) const;
    void registerComponent(Component& component, GameObject& owner);
    void unregisterComponent(Component& component);
    void queueCreation(GameObject& object);
    // Grows whenever a component is added or removed anywhere, so systems can keep lists.
    std::uint64_t componentSetVersion() const { return componentSetVersion_; }
    // Called by ObjectLabel when an object's name or tag changes.
    void relabel(GameObject& object, ObjectLabel::Kind kind, const std::string& from, const std::string& to);
    bool dispatching() const { return dispatchDepth_ > 0; }
    // Keeps a component removed during a callback until no callback runs.
    void retire(std::unique_ptr<Component> component) { retired_.push_back(std::move(component)); }

private:
    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
        std::uint64_t order = 0;  // creation order for lookups
    };
    struct ComponentSlot {
        Component* component = nullptr;
        std::uint32_t generation = 1;
    };

    void forEachComponent(bool includeInactive, const std::function<void(Component&)>& fn) const;
    template <class Fn>
    void dispatch(Fn&& fn);
    void runPhysicsSteps();
    void deliverContacts(const std::vector<ContactEvent>& events);
    void routePointer();
    void processDestruction();
    void destroyNow(GameObject& object);
    void markForDestruction(GameObject& object);
    void clearAll();
    ObjectRef copySubtree(const GameObject& source, ObjectRef parent, ReferenceMap& map,
                          std::vector<std::pair<Component*, Component*>>& pairs);
    bool callable(const Component& c) const;
    void endCallback();  // leaves a callback; the outermost frees retired components
    template <class Fn>
    void sendToObject(ObjectRef object, Fn&& fn);

    // Looked up by string_view without making a string.
    struct LabelHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using LabelIndex = std::unordered_map<std::string, std::vector<std::uint32_t>, LabelHash, std::equal_to<>>;
    void indexLabel(LabelIndex& index, const std::string& label, std::uint32_t slot);
    void unindexLabel(LabelIndex& index, const std::string& label, std::uint32_t slot);
    ObjectRef firstActive(const LabelIndex& index, std::string_view label) const;
    LabelIndex byName_, byTag_;
    mutable Ref<Camera> mainCamera_;

    std::vector<ObjectSlot> objects_;
    std::vector<std::uint32_t> freeObjects_;
    std::vector<ComponentSlot> components_;
    std::vector<std::uint32_t> freeComponents_;
    std::vector<ObjectRef> pendingCreation_;
    std::vector<ObjectRef> pendingDestruction_;
    std::vector<std::unique_ptr<Component>> retired_;
    // Every component in the order it was added: the order of each pass.
    std::vector<Ref<Component>> addedOrder_;
    std::size_t removedSinceCompaction_ = 0;
    std::size_t liveObjects_ = 0;
    std::uint64_t componentSetVersion_ = 0;
    std::uint64_t nextOrder_ = 0;
    int dispatchDepth_ = 0;
    bool inFrame_ = false;
    double physicsAccumulator_ = 0;

    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    std::map<std::string, std::vector<TemplateExtension>, std::less<>> templateExtensions_;
    std::map<std::string, std::function<void(Scene&)>, std::less<>> sceneBuilders_;
    std::map<std::string, std::vector<std::function<void(Scene&)>>, std::less<>> sceneExtensions_;
    std::string sceneName_;
    std::string pendingScene_;
    std::map<std::string, int, std::less<>> layerNames_;

    Time time_;
    Random random_;
    Random soundRandom_;
    Input input_;
    Screen screen_;
    PointerState pointer_;
    std::unique_ptr<PhysicsWorld> physics_;
    Prefs* prefs_ = nullptr;
    Resources* resources_ = nullptr;
    FontBackend* font_ = nullptr;
    AudioBackend* audio_ = nullptr;
    ImageCodec* images_ = nullptr;
    std::unique_ptr<FontBackend> nullFont_;
    std::unique_ptr<AudioBackend> nullAudio_;
    std::unique_ptr<ImageCodec> nullImages_;
};

}  // namespace zr
