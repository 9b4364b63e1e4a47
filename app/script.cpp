/*
 * Turns a text script into commands and plays them on the scene as input. parseScript and
 * loadScript feed lines to a ScriptBuilder, which has a LineParser check each command and stops at
 * the first bad line, so the caller gets a whole script or one error. ScriptPlayer::beforeFrame
 * then runs once before each frame: it applies commands until one needs a frame and returns true,
 * or returns false when the script is over. Releases of taps and clicks wait in queued_, move to
 * due_ when a frame is granted, and are carried out at the start of the next call.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <glm/geometric.hpp>

#include "app/options.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace zr::app {
namespace {

constexpr int kMaxFramesPerCommand = 10'000'000;
constexpr int kMaxScreenSide = 16384;

// A newline is not listed because lines are already split on it; the carriage return is, so files
// with CRLF line ends parse the same.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Cuts a comment: '#' at the start or after white space.
std::string_view stripComment(std::string_view line) {
    // In "click A#1" the '#' follows a letter and stays part of the name, while "frames 3 #
    // settle" is cut to "frames 3 ".
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

// The first word and the rest of the line (trimmed).
std::pair<std::string_view, std::string_view> firstWord(std::string_view s) {
    s = trim(s);
    std::size_t i = 0;
    while (i < s.size() && !isSpace(s[i])) ++i;
    // Both parts are views into the caller's text, so that text must outlive them. For "  press
    // left " they are "press" and "left"; for a blank line both are empty.
    return {s.substr(0, i), trim(s.substr(i))};
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    while (true) {
        auto [w, rest] = firstWord(s);
        // An empty first word means nothing but white space was left, which ends the loop.
        if (w.empty()) return out;
        out.push_back(w);
        s = rest;
    }
}

std::optional<float> parseNumber(std::string_view s) {
    float v = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v);
    // The whole word has to be a number: "12px" stops before the end, "1e99" is out of range for a
    // float, and "inf" and "nan" parse but are not finite.
    if (ec != std::errc() || ptr != end || s.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Checks one command line and fills a ScriptCommand from it. It keeps views of the line, so it is
// used while that line is still there; the text that goes into the command is copied.
class LineParser {
public:
    LineParser(std::string_view command, std::string_view rest, int line) : command_(command), rest_(rest) {
        cmd_.line = line;
    }

    // The error must come in empty, since an empty error is what tells success throughout. The
    // helpers below record a problem there and return a filler value, which never leaves this
    // method because a set error makes it return nullopt.
    std::optional<ScriptCommand> parse(std::string& error) {
        using K = ScriptCommand::Kind;
        const std::vector<std::string_view> args = words(rest_);
        // Has to run before args is indexed: the branches read args[0] and onwards relying on the
        // minimum checked here.
        auto arity = [&](std::size_t min, std::size_t max) {
            if (args.size() < min) error = "'" + std::string(command_) + "' needs more arguments";
            if (args.size() > max) error = "too many arguments for '" + std::string(command_) + "'";
            return error.empty();
        };
        if (command_ == "size") {
            cmd_.kind = K::Size;
            if (!arity(2, 2)) return std::nullopt;
            cmd_.width = intArg(args[0], 1, kMaxScreenSide, "width", error);
            cmd_.height = intArg(args[1], 1, kMaxScreenSide, "height", error);
        } else if (command_ == "frames") {
            cmd_.kind = K::Frames;
            if (!arity(1, 1)) return std::nullopt;
            cmd_.count = intArg(args[0], 0, kMaxFramesPerCommand, "frame count", error);
        } else if (command_ == "mouse") {
            cmd_.kind = K::Mouse;
            if (!arity(2, 2)) return std::nullopt;
            // Values in braces are evaluated left to right, so when both numbers are bad the
            // message is about x.
            cmd_.point = {numberArg(args[0], "x", error), numberArg(args[1], "y", error)};
        } else if (command_ == "press" || command_ == "release") {
            cmd_.kind = command_ == "press" ? K::Press : K::Release;
            if (!arity(0, 1)) return std::nullopt;
            // Without an argument the button stays at the command's default.
            if (!args.empty()) cmd_.button = buttonArg(args[0], error);
        } else if (command_ == "key") {
            cmd_.kind = K::Key;
            if (!arity(2, 2)) return std::nullopt;
            cmd_.action = actionArg(args[0], {"down", "up", "tap"}, error);
            const std::string name = toLower(args[1]);
            // The name is looked up in lower case, so key names may be written in either case;
            // action words may not. A bad action is reported ahead of a bad key.
            if (error.empty() && !keyFromName(name, cmd_.key)) error = "unknown key " + quotedWord(args[1]);
        } else if (command_ == "touch") {
            cmd_.kind = K::Touch;
            if (!arity(4, 4)) return std::nullopt;
            cmd_.action = actionArg(args[0], {"down", "move", "up"}, error);
            cmd_.touchId = intArg(args[1], 0, 1 << 30, "touch id", error);
            cmd_.point = {numberArg(args[2], "x", error), numberArg(args[3], "y", error)};
        } else if (command_ == "wheel") {
            cmd_.kind = K::Wheel;
            if (!arity(1, 1)) return std::nullopt;
            cmd_.wheel = numberArg(args[0], "wheel amount", error);
        } else if (command_ == "type" || command_ == "click" || command_ == "screenshot" || command_ == "dump") {
            // These four take the rest of the line as one text instead of words, so object names
            // and file names may hold spaces, and "type a  b" keeps both inner spaces.
            cmd_.kind = command_ == "type"         ? K::Type
                        : command_ == "click"      ? K::Click
                        : command_ == "screenshot" ? K::Screenshot
                                                   : K::Dump;
            if (rest_.empty()) {
                const char* what = cmd_.kind == K::Type ? "a text" : cmd_.kind == K::Click ? "an object name" : "a file";
                error = "'" + std::string(command_) + "' needs " + what;
                return std::nullopt;
            }
            cmd_.text = std::string(rest_);
        } else if (command_ == "wait-rest") {
            cmd_.kind = K::WaitRest;
            if (!arity(0, 1)) return std::nullopt;
            cmd_.count = args.empty() ? kDefaultWaitRestFrames
                                      : intArg(args[0], 1, kMaxFramesPerCommand, "frame limit", error);
        } else {
            error = "unknown command " + quotedWord(command_);
        }
        if (!error.empty()) return std::nullopt;
        return cmd_;
    }

private:
    int intArg(std::string_view s, int min, int max, const char* what, std::string& error) {
        // The first error wins: "size 0 0" complains about the width and leaves the height
        // unchecked.
        if (!error.empty()) return 0;
        const auto v = parseInt(s);
        if (!v || *v < min || *v > max) {
            error = "bad " + std::string(what) + " " + quotedWord(s) + " (" + std::to_string(min) + " to " +
                    std::to_string(max) + ")";
            return 0;
        }
        return *v;
    }
    float numberArg(std::string_view s, const char* what, std::string& error) {
        if (!error.empty()) return 0;
        const auto v = parseNumber(s);
        if (!v) error = "bad " + std::string(what) + " " + quotedWord(s);
        return v.value_or(0);
    }
    Button buttonArg(std::string_view s, std::string& error) {
        if (s == "left") return Button::Primary;
        if (s == "right") return Button::Secondary;
        if (s == "middle") return Button::Middle;
        error = "unknown button " + quotedWord(s) + " (left, right or middle)";
        return Button::Primary;
    }
    ScriptCommand::Action actionArg(std::string_view s, std::initializer_list<std::string_view> allowed,
                                    std::string& error) {
        using A = ScriptCommand::Action;
        for (std::string_view a : allowed) {
            if (a != s) continue;
            if (s == "down") return A::Down;
            if (s == "up") return A::Up;
            if (s == "tap") return A::Tap;
            // Reached just for "move", the one other word the callers allow. A new action word
            // needs its own test above, or it would become a move.
            return A::Move;
        }
        std::string list;
        for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        error = "unknown action " + quotedWord(s) + " for '" + std::string(command_) + "' (" + list + ")";
        return A::Down;
    }

    std::string_view command_, rest_;
    ScriptCommand cmd_;
};

}  // namespace

namespace {

// Takes a script line by line; the first bad line ends it.
class ScriptBuilder {
public:
    explicit ScriptBuilder(std::string_view name) { script_.name = std::string(name); }

    // False once a line was bad.
    bool addLine(std::string_view text) {
        // Blank and comment lines are counted too, so the number in an error is the line's place
        // in the script.
        ++lineNumber_;
        if (text.size() > kMaxScriptLineBytes) return refuse("line longer than 64 KiB");
        const std::string_view line = trim(stripComment(text));
        if (line.empty()) return true;
        const auto [command, rest] = firstWord(line);
        std::string error;
        auto cmd = LineParser(command, rest, lineNumber_).parse(error);
        if (!cmd) return refuse(error);
        script_.commands.push_back(std::move(*cmd));
        return true;
    }
    // The line being read is too long, before all of it is read.
    bool refuseLongLine() {
        // Counts the line here because addLine, which normally does, is not called for it.
        ++lineNumber_;
        return refuse("line longer than 64 KiB");
    }
    bool failed() const { return !error_.empty(); }

    // Moves the result out, so it is called once. The result holds either a script or an error; a
    // script of nothing but comments succeeds with no commands.
    ParsedScript finish() {
        ParsedScript result;
        if (failed())
            result.error = std::move(error_);
        else
            result.script = std::move(script_);
        return result;
    }

private:
    bool refuse(const std::string& what) {
        // The separators make this text non-empty even when what is empty, which failed() depends
        // on.
        error_ = script_.name + ":" + std::to_string(lineNumber_) + ": " + what;
        return false;
    }

    Script script_;
    int lineNumber_ = 0;
    std::string error_;
};

ParsedScript unreadable(const std::filesystem::path& file, const std::string& what) {
    ParsedScript r;
    r.error = file.string() + ": " + what;
    return r;
}

}  // namespace

ParsedScript parseScript(std::string_view text, std::string_view name) {
    ScriptBuilder builder(name);
    std::size_t start = 0;
    // The <= lets an empty text, or one ending in a newline, give a last empty line, which addLine
    // accepts. After a last line without a newline, start is one past the size and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!builder.addLine(text.substr(start, end - start))) break;
        start = end + 1;
    }
    return builder.finish();
}

ParsedScript loadScript(const std::filesystem::path& file) {
    std::error_code ec;
    // On POSIX systems a directory can be opened for reading and fail only at the read, so it is
    // told apart first. An error in this check counts as no directory and is left to the open
    // below.
    if (std::filesystem::is_directory(file, ec)) return unreadable(file, "is a directory");
    std::ifstream in(file, std::ios::binary);
    if (!in) return unreadable(file, "cannot read the script");
    // Line by line, so a huge line is refused when it passes the limit, not after it is all in memory.
    ScriptBuilder builder(file.string());
    std::string line;
    std::vector<char> chunk(1 << 16);
    // The last read usually comes up short and sets the stream's fail state, but gcount() still
    // gives the bytes it got, so they are handled before the loop ends.
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        std::string_view rest(chunk.data(), static_cast<std::size_t>(in.gcount()));
        while (!rest.empty()) {
            const std::size_t newline = rest.find('\n');
            const std::string_view piece = rest.substr(0, newline);
            // Tested before the piece is appended, so line never grows past the limit however long
            // the line in the file is.
            if (line.size() + piece.size() > kMaxScriptLineBytes) {
                builder.refuseLongLine();
                return builder.finish();
            }
            line += piece;
            // The chunk ended inside a line: what was read stays in line and the next chunk
            // continues it.
            if (newline == std::string_view::npos) break;
            if (!builder.addLine(line)) return builder.finish();
            line.clear();
            rest.remove_prefix(newline + 1);
        }
    }
    // Reaching the end of the file does not set bad(), a real read error does. Without this test a
    // script cut short by an error would run as if it were whole.
    if (in.bad()) return unreadable(file, "cannot read the script");
    // Adds what follows the last newline. If this line is refused, finish() returns the error.
    builder.addLine(line);
    return builder.finish();
}

// The point is in the coordinates Input takes, so unlike the points written in a script it does
// not go through toScreen.
std::optional<glm::vec2> clickPoint(Scene& scene, const GameObject& target) {
    // Interface elements: the centre of their rectangle on screen.
    if (target.get<RectTransform>()) {
        const UiRect r = frameOf(target).canvasRect();
        const Canvas* canvas = canvasOf(target);
        const float k = canvas ? canvas->scaleFactor() : 1.0f;
        // Canvas units become pixels: a rectangle at x 100 and 40 wide under a scale factor of 2
        // gives x 240.
        return glm::vec2(r.x + r.w / 2, r.y + r.h / 2) * k;
    }
    const Camera* cam = scene.mainCamera();
    if (!cam) return std::nullopt;
    const glm::vec3 s = cam->worldToScreen(target.position());
    return glm::vec2(s.x, s.y);
}

// Disabled and kinematic bodies are left out, and a sleeping body rests whatever its velocity. A
// scene without bodies is at rest.
bool allBodiesResting(Scene& scene) {
    for (RigidBody* b : scene.findComponents<RigidBody>()) {
        if (!b->enabled || b->isKinematic) continue;
        if (!b->isSleeping() && glm::length(b->velocity()) >= kRestSpeed) return false;
    }
    return true;
}

glm::vec2 ScriptPlayer::toScreen(const Scene& scene, glm::vec2 p) const {
    // Script points count y down from the top and Input counts it up from the bottom: at height
    // 600, y 10 becomes 590. The height is the current one, so a size command affects the points
    // after it.
    return {p.x, static_cast<float>(scene.screen().height) - p.y};
}

// A failed command does not stop the script; the count lets the caller turn it into an exit code
// at the end.
void ScriptPlayer::fail(const ScriptCommand& c, const std::string& what) {
    log::warn(script_.name + ":" + std::to_string(c.line) + ": " + what);
    ++failures_;
}

void ScriptPlayer::apply(const ScriptCommand& c, Scene& scene, const ScriptHost& host) {
    using K = ScriptCommand::Kind;
    using A = ScriptCommand::Action;
    Input& input = scene.input();
    switch (c.kind) {
        case K::Size:
            if (host.resize) {
                host.resize(c.width, c.height);
            } else {
                scene.screen().width = c.width;
                scene.screen().height = c.height;
            }
            break;
        case K::Mouse: input.movePointer(toScreen(scene, c.point)); break;
        case K::Press: input.pressButton(c.button); break;
        case K::Release: input.releaseButton(c.button); break;
        case K::Key:
            if (c.action == A::Up) {
                input.releaseKey(c.key);
            } else {
                input.pressKey(c.key);
                // Only the press happens now. Releasing in the same call would leave no frame with
                // the key held.
                if (c.action == A::Tap) queued_.push_back({true, c.key, Button::Primary});
            }
            break;
        case K::Touch: {
            const glm::vec2 p = toScreen(scene, c.point);
            if (c.action == A::Down) input.touchDown(c.touchId, p);
            if (c.action == A::Move) input.touchMove(c.touchId, p);
            if (c.action == A::Up) input.touchUp(c.touchId, p);
            break;
        }
        case K::Wheel: input.addWheel(c.wheel); break;
        case K::Type:
            input.addText(c.text);
            typedPending_ = true;
            break;
        case K::Click: {
            const ObjectRef target = scene.find(c.text);
            if (!target) {
                fail(c, "no active object named " + quotedWord(c.text) + " to click");
                break;
            }
            const std::optional<glm::vec2> p = clickPoint(scene, *target);
            if (!p) {
                fail(c, "no main camera to click " + quotedWord(c.text) + " through");
                break;
            }
            input.movePointer(*p);
            input.pressButton(Button::Primary);
            // The key is filler here: with isKey false the release reads just the button.
            queued_.push_back({false, Key::Space, Button::Primary});
            break;
        }
        case K::Screenshot:
            // Taken at once, before the coming frame is stepped, so a click on the line above has
            // not reached the scene yet unless a frame ran in between.
            if (!host.screenshot)
                fail(c, "screenshots cannot be taken here; " + c.text + " not written");
            else if (!host.screenshot(c.text))
                ++failures_;  // the host said why
            break;
        case K::Dump:
            if (!host.dump)
                fail(c, "dumps cannot be written here; " + c.text + " not written");
            else if (!host.dump(c.text))
                ++failures_;
            break;
        case K::Frames:
        case K::WaitRest: break;  // handled by beforeFrame
    }
}

// True means the caller must now run one frame, and false that the script has nothing left. Input
// set here is what that frame sees.
bool ScriptPlayer::beforeFrame(Scene& scene, const ScriptHost& host) {
    if (finished_) return false;
    // Releases of last frame's taps and clicks: this frame sees them go up.
    const bool released = !due_.empty();
    for (const Release& r : due_) {
        if (r.isKey)
            scene.input().releaseKey(r.key);
        else
            scene.input().releaseButton(r.button);
    }
    due_.clear();
    const auto runFrame = [&] {
        // Presses of this frame become the releases due at the next call. The clear() after the
        // move puts queued_ back into a known empty state.
        due_ = std::move(queued_);
        queued_.clear();
        typedPending_ = false;
        return true;
    };
    // A click or tap that follows another gets frames of its own: the earlier one's press
    // frame, then its release frame, so the second is a new press and not part of the first.
    const auto pressesAgain = [&](std::size_t i) {
        if (i >= script_.commands.size()) return false;
        const ScriptCommand& c = script_.commands[i];
        return c.kind == ScriptCommand::Kind::Click ||
               (c.kind == ScriptCommand::Kind::Key && c.action == ScriptCommand::Action::Tap);
    };
    // Typed text reaches the focused field in its own frame, before a click can move the focus.
    const auto clicksNext = [&] {
        return next_ < script_.commands.size() && script_.commands[next_].kind == ScriptCommand::Kind::Click;
    };
    // For two clicks in a row the calls give: first pressed, first released, second pressed,
    // second released, so four frames. This line grants the second of them. With frames still left
    // or a wait running, a frame after the release may follow anyway, so those cases go on below.
    if (released && framesLeft_ == 0 && !waiting_ && pressesAgain(next_)) return runFrame();

    if (framesLeft_ > 0) {
        --framesLeft_;
        return runFrame();
    }
    if (waiting_) {
        // Looks at the state the previous frame left. A single moving frame sets the count back to
        // 0, so the resting frames have to be consecutive.
        restingFrames_ = allBodiesResting(scene) ? restingFrames_ + 1 : 0;
        if (restingFrames_ >= kRestFrames) {
            // No frame is granted here: the commands after the wait are applied in this same call.
            waiting_ = false;
        } else if (waitedFrames_ >= waitLimit_) {
            // Running out of frames is logged but not counted as a failure, and the script goes
            // on.
            log::info(script_.name + ": bodies still moving after " + std::to_string(waitLimit_) + " frames");
            waiting_ = false;
        } else {
            ++waitedFrames_;
            return runFrame();
        }
    }
    while (next_ < script_.commands.size()) {
        // next_ already points past c from here on, so the checks after apply() look at the
        // command that follows.
        const ScriptCommand& c = script_.commands[next_++];
        if (c.kind == ScriptCommand::Kind::Frames) {
            if (c.count == 0) continue;
            // This call grants the first frame itself: a count of 3 leaves 2 for the following
            // calls.
            framesLeft_ = c.count - 1;
            return runFrame();
        }
        if (c.kind == ScriptCommand::Kind::WaitRest) {
            waiting_ = true;
            // Counts the frame granted here, so a limit of 3 gives three frames and the fourth
            // call ends the wait.
            waitedFrames_ = 1;
            restingFrames_ = 0;
            waitLimit_ = c.count;
            return runFrame();
        }
        apply(c, scene, host);
        // Checked after each command, so a second click still gets a new frame when a mouse or
        // wheel command stands between the two.
        if (!queued_.empty() && pressesAgain(next_)) return runFrame();
        if (typedPending_ && clicksNext()) return runFrame();
    }
    // A tap or click at the very end still gets its down frame and its up frame.
    if (!queued_.empty() || released) return runFrame();
    // Reached only with nothing pressed by a tap or click and no release still to be seen by a
    // frame.
    finished_ = true;
    return false;
}

}  // namespace zr::app
