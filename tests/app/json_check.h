// A strict little JSON reader for tests: says whether a text is one valid
// JSON value (RFC 8259), so dumps are checked as JSON, not as loose text.
#pragma once
#include <cctype>
#include <cstring>
#include <string_view>

namespace zr::test {

// Recursive descent over one cursor, at_: value() picks a reader by the next character, and
// object() and array() call value() again for what they hold. A reader that succeeds leaves the
// cursor just past its token. One that fails may leave it in the middle, so callers give up at
// once instead of trying another reader.
class JsonCheck {
public:
    // True when text holds exactly one JSON value (white space around it allowed).
    static bool valid(std::string_view text) {
        JsonCheck c(text);
        c.space();
        if (!c.value()) return false;
        // Anything left after the value makes the text invalid: for "1 2" the cursor stops at 2,
        // short of the size 3.
        c.space();
        return c.at_ == c.s_.size();
    }

private:
    explicit JsonCheck(std::string_view s) : s_(s) {}
    bool more() const { return at_ < s_.size(); }
    // The zero returned at the end matches no token, so cut-off text fails in the readers without
    // tests of its own.
    char peek() const { return more() ? s_[at_] : '\0'; }
    void space() {
        while (more() && std::strchr(" \t\r\n", s_[at_])) ++at_;
    }
    bool literal(std::string_view word) {
        // substr shortens near the end, so a cut "tru" compares unequal instead of reading past
        // the text.
        if (s_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool value() {
        switch (peek()) {
            case '{': return object();
            case '[': return array();
            case '"': return string();
            case 't': return literal("true");
            case 'f': return literal("false");
            case 'n': return literal("null");
            // Also rejects what starts no value, since number() needs a digit.
            default: return number();
        }
    }
    bool object() {
        ++at_;
        space();
        // Only an empty object may close here. After a comma the loop demands a key, so {"a":1,}
        // fails.
        if (peek() == '}') return ++at_, true;
        while (true) {
            space();
            if (!string()) return false;
            space();
            if (peek() != ':') return false;
            ++at_;
            space();
            if (!value()) return false;
            space();
            if (peek() == '}') return ++at_, true;
            if (peek() != ',') return false;
            ++at_;
        }
    }
    bool array() {
        ++at_;
        space();
        // As with objects, [] ends here while [1,] fails, because value() finds no value at the
        // bracket.
        if (peek() == ']') return ++at_, true;
        while (true) {
            space();
            if (!value()) return false;
            space();
            if (peek() == ']') return ++at_, true;
            if (peek() != ',') return false;
            ++at_;
        }
    }
    bool string() {
        if (peek() != '"') return false;
        ++at_;
        while (more()) {
            // Unsigned, so that UTF-8 bytes from 0x80 up don't turn negative and fail the control
            // character test.
            const auto c = static_cast<unsigned char>(s_[at_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;  // control characters must be escaped
            if (c != '\\') continue;
            const char e = peek();
            ++at_;
            if (e == 'u') {
                for (int i = 0; i < 4; ++i, ++at_)
                    if (!std::isxdigit(static_cast<unsigned char>(peek()))) return false;
            } else if (!std::strchr("\"\\/bfnrt", e) || e == '\0') {
                // strchr also finds its string's closing zero, hence the separate test for a text
                // that ends after the backslash.
                return false;
            }
        }
        return false;
    }
    bool digits() {
        const std::size_t start = at_;
        while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
        return at_ > start;
    }
    bool number() {
        if (peek() == '-') ++at_;
        // A leading zero stands alone: of "01" only the 0 is read, and valid() rejects the 1 left
        // over.
        if (peek() == '0') {
            ++at_;
        } else if (!digits()) {
            return false;
        }
        // The comma steps over the point before digits() runs, so "1." fails for want of a digit.
        if (peek() == '.' && (++at_, !digits())) return false;
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') ++at_;
            if (!digits()) return false;
        }
        return true;
    }

    std::string_view s_;
    std::size_t at_ = 0;
};

}  // namespace zr::test
