// Scripted runs: a line-based list of input commands that drives the scene
// frame by frame at a fixed frame time, for tests and reproducible sessions.
//
//   size W H                      screen size in pixels
//   frames N                      run N frames
//   mouse X Y                     move the pointer
//   press [left|right|middle]     button down (default left)
//   release [left|right|middle]   button up
//   key down|up|tap NAME          tap: down this frame, up the next (names as keyFromName)
//   touch down|move|up ID X Y
//   wheel DY
//   type TEXT                     typed text (UTF-8), as from the keyboard
//   click NAME                    press on the active object named NAME, release a frame
//                                 later: on an interface element, the centre of its rectangle;
//                                 otherwise its world position through the main camera
//   screenshot FILE               the scene as it stands
//   dump FILE                     the scene's objects and preferences as JSON
//   wait-rest [MAXFRAMES]         frames until every rigid body rests (sleeps or moves
//                                 slower than kRestSpeed, kRestFrames frames in a row),
//                                 at most MAXFRAMES (default 600)
//
// Coordinates are pixels from the top-left corner, as on screen; the engine's
// are from the bottom-left. '#' at the start of a line or after white space
// starts a comment; blank lines are ignored. TEXT, NAME and FILE take the rest of
// the line.
// Every command but frames and wait-rest applies before the next frame.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"

namespace zr {
class GameObject;
class Scene;
}  // namespace zr

namespace zr::app {

inline constexpr int kDefaultWaitRestFrames = 600;
// Longer lines are refused with their number; no command needs more.
inline constexpr std::size_t kMaxScriptLineBytes = 64 * 1024;
inline constexpr float kRestSpeed = 0.02f;  // m/s below which a body counts as resting
// Frames in a row the bodies must rest: a body not yet stepped, or at the top
// of its flight, is slow for a moment without resting.
inline constexpr int kRestFrames = 5;

struct ScriptCommand {
    enum class Kind { Size, Frames, Mouse, Press, Release, Key, Touch, Wheel, Type, Click, Screenshot, Dump, WaitRest };
    enum class Action { Down, Up, Tap, Move };

    Kind kind = Kind::Frames;
    int line = 0;               // 1-based line in the script
    int count = 0;              // frames N, wait-rest MAXFRAMES
    int width = 0, height = 0;  // size
    int touchId = 0;
    glm::vec2 point{0};         // mouse and touch, pixels from the top-left
    float wheel = 0;
    Button button = Button::Primary;
    Key key = Key::Space;
    Action action = Action::Down;
    std::string text;           // type TEXT, click NAME, screenshot or dump FILE
};

struct Script {
    std::string name;  // the file as given, for messages
    std::vector<ScriptCommand> commands;
};

struct ParsedScript {
    std::optional<Script> script;
    std::string error;  // "<name>:<line>: <what>" when the script is bad
};

// Parses a whole script; the first bad line makes the error and no script.
// Errors quote at most kQuotedWordChars characters of a bad word.
ParsedScript parseScript(std::string_view text, std::string_view name);
// Reads and parses a file (a pipe too); a folder or an unreadable file is an
// error too. Reads no further than the first bad or overlong line.
ParsedScript loadScript(const std::filesystem::path& file);

// What a script asks of the program around the scene.
struct ScriptHost {
    std::function<void(int width, int height)> resize;
    // False when the file could not be written; the host has then said why
    // in one log line naming the file, and the player adds none.
    std::function<bool(const std::filesystem::path&)> screenshot;
    std::function<bool(const std::filesystem::path&)> dump;
};

// Where `click` presses on an object (screen pixels, bottom-left origin); nullopt
// for a scene object when there is no main camera.
std::optional<glm::vec2> clickPoint(Scene& scene, const GameObject& target);

// True when every dynamic, enabled rigid body of the scene sleeps or moves slower than kRestSpeed.
bool allBodiesResting(Scene& scene);

// Plays a script into a scene's input, one frame at a time.
class ScriptPlayer {
public:
    explicit ScriptPlayer(Script script) : script_(std::move(script)) {}

    // Call before each frame: applies the commands due before it. True when a
    // frame should run now, false once the script is over.
    bool beforeFrame(Scene& scene, const ScriptHost& host);

    bool finished() const { return finished_; }
    // Commands that could not be carried out (missing object, unwritable file); each said once.
    int failures() const { return failures_; }

private:
    struct Release {
        bool isKey;
        Key key;
        Button button;
    };
    void apply(const ScriptCommand& c, Scene& scene, const ScriptHost& host);
    void fail(const ScriptCommand& c, const std::string& what);
    glm::vec2 toScreen(const Scene& scene, glm::vec2 topLeft) const;

    Script script_;
    std::size_t next_ = 0;
    int framesLeft_ = 0;
    bool waiting_ = false;
    int waitedFrames_ = 0;
    int waitLimit_ = 0;
    int restingFrames_ = 0;
    std::vector<Release> queued_;  // taps and clicks begun before the coming frame
    std::vector<Release> due_;     // their releases, applied before the frame after
    bool finished_ = false;
    bool typedPending_ = false;  // text typed for the coming frame: a click waits until it lands
    int failures_ = 0;
};

}  // namespace zr::app
