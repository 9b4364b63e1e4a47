/*
 * Builds one JSON text from a live scene by appending to a string, with no JSON library behind it.
 * dumpJson writes the header fields, passes each root object to a Writer that recurses through the
 * children, then adds the preferences; writeDump puts the result in a file. Text values go through
 * jsonString and floats through jsonNumber, so those two decide whether the output can be parsed.
 * Commas are written before an entry, which is why both the Writer and the preference loop keep a
 * "first" flag.
 */
#include "app/dump.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderers.h"
#include "platform/ui/widgets.h"

namespace zr::app {
namespace {

std::string vec3Json(const glm::vec3& v) {
    return "[" + jsonNumber(v.x) + ", " + jsonNumber(v.y) + ", " + jsonNumber(v.z) + "]";
}

std::string objectId(const GameObject& o) { return std::to_string(o.ref().index()); }

// A preference's value as JSON, whatever type it was stored with.
std::string prefsValueJson(const Prefs& prefs, const std::string& key) {
    // The stored type is found by asking twice with different defaults. A getter that falls back
    // to its default answers 0 and then 1, so equal answers mean the key really holds an int.
    // Floats are probed the same way, and what remains is written as a string.
    if (prefs.getInt(key, 0) == prefs.getInt(key, 1)) return std::to_string(prefs.getInt(key));
    if (prefs.getFloat(key, 0.0f) == prefs.getFloat(key, 1.0f)) return jsonNumber(prefs.getFloat(key));
    return jsonString(prefs.getString(key));
}

class Writer {
public:
    Writer(const DumpHooks& hooks) : hooks_(hooks) {}

    // Closes its own braces before it visits the children, so the "objects" array stays flat and
    // only the parent ids carry the hierarchy.
    void object(const GameObject& o) {
        out_ += first_ ? "\n    {" : ",\n    {";
        first_ = false;
        const ObjectRef parent = o.parent();
        out_ += "\"id\": " + objectId(o);
        out_ += ", \"name\": " + jsonString(o.name);
        out_ += ", \"tag\": " + jsonString(o.tag);
        out_ += ", \"layer\": " + std::to_string(o.layer());
        out_ += std::string(", \"active\": ") + (o.activeInHierarchy() ? "true" : "false");
        out_ += ", \"parent\": " + (parent ? objectId(*parent) : std::string("null"));
        // Roots all get 0 here, so "child" tells siblings apart only below a parent.
        out_ += ", \"child\": " + std::to_string(parent ? o.siblingIndex() : 0);
        out_ += ", \"position\": " + vec3Json(o.position());
        out_ += ", \"euler\": " + vec3Json(o.eulerAngles());
        const TextRenderer* text = o.get<TextRenderer>();
        std::optional<std::string> content;
        // A TextRenderer wins over everything else. When the uiText hook is set it replaces both
        // widget checks below it: if it returns nullopt the text is null, even for an object with
        // a UiText.
        if (text)
            content = text->text;
        else if (hooks_.uiText)
            content = hooks_.uiText(o);
        else if (const UiText* ui = o.get<UiText>())
            content = ui->text;
        else if (const InputField* field = o.get<InputField>())
            content = field->text;
        out_ += ", \"text\": " + (content ? jsonString(*content) : std::string("null"));
        if (text) {
            const Bounds b = text->worldBounds();
            out_ += ", \"textBounds\": [" + vec3Json(b.min) + ", " + vec3Json(b.max) + "]";
        }
        out_ += "}";
        for (const ObjectRef& child : o.children())
            if (child) object(*child);
    }

    std::string& text() { return out_; }

private:
    // Held by reference, so the hooks must outlive the writer.
    const DumpHooks& hooks_;
    std::string out_;
    bool first_ = true;
};

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    // The loop header does not advance i; each branch must do so itself.
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Decoded d = decodeUtf8At(text, i);
        if (!d.valid) {
            // A JSON reader refuses the whole file for one bad byte.
            out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
            // Steps one byte only, so decoding can pick up again at the next valid character; a
            // run of three bad bytes gives three replacement characters.
            ++i;
            continue;
        }
        if (d.length > 1) {
            out += text.substr(i, d.length);
            i += d.length;
            continue;
        }
        const char ch = text[i++];
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

std::string jsonNumber(float value) {
    // JSON has no literal for NaN or the infinities.
    if (!std::isfinite(value)) return "null";
    if (value == 0) return "0";  // no "-0" from rotations
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "null";
    // to_chars writes no terminating zero, so the string is built from the range it filled.
    return std::string(buffer, end);
}

std::string dumpJson(Scene& scene, const Prefs* prefs, const DumpHooks& hooks) {
    std::string out = "{\n";
    out += "  \"scene\": " + jsonString(scene.activeSceneName()) + ",\n";
    out += "  \"frame\": " + std::to_string(scene.time().frameCount) + ",\n";
    const Screen& s = scene.screen();
    out += "  \"screen\": {\"width\": " + std::to_string(s.width) + ", \"height\": " + std::to_string(s.height) +
           ", \"dpi\": " + jsonNumber(s.dpi) + "},\n";
    const glm::vec2 p = scene.input().pointer();
    out += "  \"pointer\": [" + jsonNumber(p.x) + ", " + jsonNumber(p.y) + "],\n";
    out += "  \"objects\": [";
    // One writer serves all roots, because its first_ flag must carry over from one root to the
    // next for the commas to come out right.
    Writer writer(hooks);
    for (const ObjectRef& root : scene.roots())
        if (root) writer.object(*root);
    out += writer.text();
    out += "\n  ],\n  \"prefs\": {";
    if (prefs) {
        const std::vector<std::string> keys = hooks.prefsKeys ? hooks.prefsKeys(*prefs) : prefs->keys();
        bool first = true;
        for (const std::string& k : keys) {
            out += first ? "\n    " : ",\n    ";
            first = false;
            out += jsonString(k) + ": " + prefsValueJson(*prefs, k);
        }
        // With no entries the line break is left out and the result is "prefs": {}.
        if (!first) out += "\n  ";
    }
    out += "}\n}\n";
    return out;
}

bool writeDump(Scene& scene, const Prefs* prefs, const std::filesystem::path& file, const DumpHooks& hooks) {
    // The error from creating the folder is not looked at: if the folder is missing, opening the
    // file fails and that is what gets logged.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << dumpJson(scene, prefs, hooks);
    if (!out) {
        log::warn("dump: cannot write " + file.string());
        return false;
    }
    return true;
}

}  // namespace zr::app
