// An object's name or tag: a string that tells its scene when it changes, so
// lookups by name and tag are index lookups instead of scans. It reads like a
// std::string (compare, convert, print) and is assigned like one.
#pragma once
#include <ostream>
#include <string>
#include <string_view>

namespace zr {

class GameObject;

class ObjectLabel {
public:
    enum class Kind { Name, Tag };

    // The value goes straight into value_ without a call to relabel(), so the scene hears nothing
    // of a label's first text. Only later assignments are reported.
    ObjectLabel(GameObject& owner, Kind kind, std::string value = {})
        : owner_(&owner), kind_(kind), value_(std::move(value)) {}
    // A copy would carry the same owner pointer, and assigning to it would relabel an object whose
    // own label had not changed. Take the text with str() instead.
    ObjectLabel(const ObjectLabel&) = delete;

    // The other assignments and += end up here, so this is the one place that tells the scene of a
    // change.
    ObjectLabel& operator=(std::string value);
    ObjectLabel& operator=(std::string_view value) { return *this = std::string(value); }
    ObjectLabel& operator=(const char* value) { return *this = std::string(value); }
    // Copies the text alone: after `a.name = b.tag`, a's label is still a name owned by a. The
    // implicit assignment would overwrite owner_ and kind_ too and bypass the scene.
    ObjectLabel& operator=(const ObjectLabel& other) { return *this = other.value_; }
    ObjectLabel& operator+=(std::string_view suffix) { return *this = value_ + std::string(suffix); }

    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    // The view points into value_, so it must not be kept across an assignment to the label.
    operator std::string_view() const { return value_; }
    const char* c_str() const { return value_.c_str(); }
    bool empty() const { return value_.empty(); }
    std::size_t size() const { return value_.size(); }
    std::size_t rfind(std::string_view s, std::size_t pos = std::string::npos) const { return value_.rfind(s, pos); }
    std::size_t find(std::string_view s, std::size_t pos = 0) const { return value_.find(s, pos); }
    std::string substr(std::size_t pos, std::size_t n = std::string::npos) const { return value_.substr(pos, n); }

    friend bool operator==(const ObjectLabel& a, std::string_view b) { return a.value_ == b; }
    friend bool operator==(const ObjectLabel& a, const char* b) { return a.value_ == b; }
    friend bool operator==(const ObjectLabel& a, const std::string& b) { return a.value_ == b; }
    friend bool operator==(const ObjectLabel& a, const ObjectLabel& b) { return a.value_ == b.value_; }
    friend std::string operator+(const ObjectLabel& a, std::string_view b) { return a.value_ + std::string(b); }
    friend std::string operator+(std::string_view a, const ObjectLabel& b) { return std::string(a) + b.value_; }
    friend std::string operator+(const char* a, const ObjectLabel& b) { return std::string(a) + b.value_; }
    friend std::ostream& operator<<(std::ostream& out, const ObjectLabel& l) { return out << l.value_; }

private:
    GameObject* owner_;
    // Tells relabel() which of the owner's two labels changed.
    Kind kind_;
    std::string value_;
};

}  // namespace zr
