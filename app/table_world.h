// The table outside a window: a real main scene with every feature
// registered, in-memory preferences, the packaged resources, a fixed screen
// and a fixed frame time, with helpers to spawn dice and hold the table. The
// tests, the fairness tool and the table benchmark all drive this one world.
#pragma once
#include <filesystem>
#include <glm/vec3.hpp>
#include <string>

#include "platform/core/backends.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"

namespace zr::app {

class TableWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Installs the services over the packaged resources in `resourceDir`;
    // nothing is built until load().
    explicit TableWorld(const std::filesystem::path& resourceDir);
    virtual ~TableWorld() = default;
    TableWorld(const TableWorld&) = delete;
    TableWorld& operator=(const TableWorld&) = delete;

    // Registers the content and builds the main scene, then runs one frame.
    // `images` decodes theme skins (none: dice keep their template look); it
    // must outlive the world.
    void load(ImageCodec* images, Screen screen = {1280, 720, 96}, unsigned seed = 1234);

    // Runs n frames of kFrame, ending each frame's input.
    void frames(int n);
    // A die as the spawn buttons make it: tagged, its fields set before its creation runs.
    ObjectRef spawn(const std::string& kind, const glm::vec3& at = {0, 1, 0});
    // Holds the table as a press on the floor does: the holder names the floor, the button is down.
    void holdTable();
    void releaseTable();

    Prefs prefs = Prefs::inMemory();
    Resources resources;
    Scene scene;
};

}  // namespace zr::app
