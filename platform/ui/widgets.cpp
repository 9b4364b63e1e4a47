/*
 * Lays out, paints and handles input for texts, images, buttons, one-line text fields, option
 * lists, sliders and scrolling panels. Pointer handlers and keyboard polling change a widget's
 * state and run its callbacks, while the const paint methods turn that state into painter calls.
 * Painting and hit testing share the same geometry helpers, such as listLayout() and trackRect(),
 * so what is drawn and what reacts stay together. Callbacks may change the widget that runs them,
 * so state is settled before a callback and focus is checked again after one. Text positions are
 * UTF-8 byte offsets kept on character boundaries.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/backends.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/painter.h"

namespace zr {
namespace {

// UTF-8 continuation bytes carry the top bits 10, so a byte that fails this test starts a
// character.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Steps back one byte, then on over continuation bytes to the start of the character. In "aé" (3
// bytes) position 3 goes to 2, which is inside é, and ends at 1.
std::size_t previousBoundary(std::string_view text, std::size_t at) {
    if (at == 0) return 0;
    std::size_t i = std::min(at, text.size()) - 1;
    while (i > 0 && isContinuation(text[i])) --i;
    return i;
}

// The forward counterpart: in "aé" position 1 skips the second byte of é and returns 3. At or past
// the end it returns the size, which makes Delete there a no-op in erase().
std::size_t nextBoundary(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    std::size_t i = at + 1;
    while (i < text.size() && isContinuation(text[i])) ++i;
    return i;
}

// Counts the bytes that start a character, so "aé" gives 2 although it holds 3 bytes.
std::size_t countCharacters(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += isContinuation(c) ? 0 : 1;
    return n;
}

// A tint above 1 brightens, with channels capped at 1: 0.8 tinted by 1.5 gives 1. Alpha is left
// alone, so tinting does not change transparency.
Colour tinted(Colour c, float tint) {
    return {std::min(1.0f, c.r * tint), std::min(1.0f, c.g * tint), std::min(1.0f, c.b * tint), c.a};
}

double now(const Component& c) { return c.scene().time().time; }

// A one-line caption or placeholder too wide for its box is drawn smaller.
float fittedLine(UiPainter& painter, std::string_view text, float fontSize, const UiRect& box) {
    return fitTextSize(painter.font(), text, fontSize, box.w, 0, false, style::kLineSpacing, style::kMinTextScale);
}

}  // namespace

// ---- UiText ----

void UiText::onCreated() {
    // Layer 0 is taken to mean that no layer was chosen; an object already put on another layer
    // keeps it.
    if (gameObject().layer() == 0) gameObject().setLayer(kLayerUI);
}

std::vector<std::string> UiText::lines(FontBackend& font, float width) const {
    return wrapText(font, text, fontSize, width, wrap);
}

float UiText::fittedFontSize(FontBackend& font, glm::vec2 box) const {
    return fitTextSize(font, text, fontSize, box.x, box.y, wrap, lineSpacing, minFontScale);
}

void UiText::paint(UiPainter& painter, const UiNode& node) const {
    // The fitted size comes first because the ellipsis is measured at the size really drawn;
    // shortening at the full size could cut text that fits once shrunk. Wrapped text gets no
    // ellipsis.
    const float size = fittedFontSize(painter.font(), {node.rect.w, node.rect.h});
    const std::string shown = ellipsis && !wrap ? ellipsize(painter.font(), text, size, node.rect.w) : text;
    painter.text(node, node.rect, shown, color, size, align, valign, wrap, bold, lineSpacing);
}

// ---- UiImage ----

void UiImage::paint(UiPainter& painter, const UiNode& node, float tint) const {
    const Colour c = tinted(color, tint);
    // With a texture the draw order matters: the shadow goes beneath and the border on top, each
    // as a rectangle with a transparent fill so that it does not cover the image. Without a
    // texture one rectangle carries fill, border and shadow.
    if (texture) {
        if (shadow > 0) painter.rect(node, node.rect, {0, 0, 0, 0}, cornerRadius, 0, {}, shadow);
        painter.image(node, node.rect, texture, c, cornerRadius);
        if (borderWidth > 0) painter.rect(node, node.rect, {0, 0, 0, 0}, cornerRadius, borderWidth, borderColor);
        return;
    }
    painter.rect(node, node.rect, c, cornerRadius, borderWidth, borderColor, shadow);
}

// ---- Selectable, Button ----

bool Selectable::hitTest(glm::vec2 canvasPoint) const {
    return frameOf(gameObject()).canvasRect().contains(canvasPoint);
}

float UiButton::currentTint() const {
    if (!interactable) return 1;
    // The pressed look needs the pointer still over the button. Dragging off while holding falls
    // through to the hover tint, and coming back restores the pressed one.
    if (pressed_ && hovered_) return pressedTint;
    if (hovered_ || pressed_) return hoverTint;
    return 1;
}

void UiButton::click(const UiPointerEvent&) {
    if (interactable && onClick) onClick();
}

// ---- InputField ----

bool InputField::accepts(ContentType type, std::string_view current, std::size_t at, char32_t c) {
    // Control characters are refused for each content type, before the type is looked at. Types
    // other than Standard then take digits and one leading minus: "12" accepts '-' at position 0,
    // but "-12" accepts nothing there.
    if (c < 0x20 || c == 0x7F) return false;  // single line: no newlines, tabs or control characters
    if (type == ContentType::Standard) return true;
    const bool hasMinus = !current.empty() && current[0] == '-';
    if (c >= '0' && c <= '9') return !(at == 0 && hasMinus);  // nothing goes before the sign
    if (c == '-') return at == 0 && !hasMinus;
    return false;
}

// Gives a usable caret even if text was replaced without updating caret_: the offset is clamped to
// the size, then moved back to the start of the character it falls in. Code that slices text
// should use this and not caret_ itself.
std::size_t InputField::caretPosition() const {
    std::size_t at = std::min(caret_, text.size());
    while (at > 0 && at < text.size() && isContinuation(text[at])) --at;
    return at;
}

void InputField::focus() {
    if (focused_) return;
    // Other fields are blurred before this one takes the focus, so their onEndEdit runs while this
    // field is still unfocused, and at the end one field holds the keyboard.
    for (InputField* other : scene().findComponents<InputField>())
        if (other != this) other->blur();
    focused_ = true;
    caret_ = text.size();
    lastEdit_ = now(*this);
}

// The early return means onEndEdit runs once for a focus that ends here or through Enter, however
// often blur() is called.
void InputField::blur() {
    if (!focused_) return;
    commit(false);
}

void InputField::commit(bool submit) {
    // The focus is dropped before the callbacks, so a handler that calls blur() does not commit a
    // second time. Both callbacks receive the same copied value, onEndEdit first.
    focused_ = false;
    repeatKey_ = -1;
    const std::string value = text;  // a handler may change the field
    if (onEndEdit) onEndEdit(value);
    if (submit && onSubmit) onSubmit(value);
}

void InputField::changed() {
    // Restarting the blink period here keeps the caret visible right after an edit.
    lastEdit_ = now(*this);
    if (onValueChanged) onValueChanged(text);
}

// Replaces the text as given, without the accepts() filter or characterLimit that insert()
// applies. The caret goes to the end even when the text is equal, but onValueChanged runs only on
// a difference.
void InputField::setText(std::string value) {
    const bool differs = value != text;
    text = std::move(value);
    caret_ = text.size();
    if (differs) changed();
}

// Inserts at the caret what the content type and the limit allow, with a single onValueChanged for
// the whole string. For a numeric field with a limit of 3, "12a34" typed into an empty field gives
// "123": 'a' is skipped, and the loop stops at '4'.
bool InputField::insert(std::string_view utf8) {
    caret_ = caretPosition();
    bool any = false;
    std::size_t count = characterLimit > 0 ? countCharacters(text) : 0;
    while (!utf8.empty()) {
        // A malformed byte reads as itself, one byte long.
        const Utf8Decoded d = decodeUtf8At(utf8, 0);
        const char32_t c = d.valid ? d.cp : static_cast<unsigned char>(utf8[0]);
        const std::string_view bytes = utf8.substr(0, d.length);
        // Consumed before the checks, so that skipping a refused character still moves the loop
        // forward; bytes keeps its own view of the character.
        utf8.remove_prefix(d.length);
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
        if (!accepts(contentType, text, caret_, c)) continue;
        text.insert(caret_, bytes);
        caret_ += bytes.size();
        ++count;
        any = true;
    }
    if (any) changed();
    return any;
}

bool InputField::erase(std::size_t from, std::size_t to) {
    // Backspace at the start and Delete at the end arrive here as empty ranges and return without
    // a notification.
    if (from >= to || to > text.size()) return false;
    text.erase(from, to - from);
    caret_ = from;
    changed();
    return true;
}

void InputField::pointerDown(const UiPointerEvent& e) {
    Selectable::pointerDown(e);
    // focus() puts the caret at the end of the text, so the caret position from the pointer has to
    // be set after it.
    focus();
    caret_ = caretFromCanvasX(e.canvas.x);
    lastEdit_ = now(*this);
}

void InputField::handleKeyboard(const Input& input, double time) {
    if (!focused_) return;
    if (!input.textInput().empty()) insert(input.textInput());
    if (!focused_) return;  // a handler may have taken the focus
    // Enter is looked at after the typed text is inserted, so characters arriving in the same
    // frame are part of the submitted value.
    if (input.keyDown(Key::Enter)) {
        commit(true);
        return;
    }
    if (input.keyDown(Key::Escape)) {
        blur();
        return;
    }
    // Held editing keys repeat after a pause, as text boxes do.
    constexpr double kRepeatDelay = 0.45, kRepeatInterval = 0.035;
    static constexpr Key kEditing[] = {Key::Backspace, Key::Delete, Key::Left, Key::Right, Key::Home, Key::End};
    // A press acts at once and becomes the one repeating key, replacing a key held earlier.
    // Pressed at 1.0 s, it repeats from 1.45 s and then no sooner than 0.035 s after the previous
    // repeat; a slow frame gives one step, not a burst.
    for (Key k : kEditing) {
        const int id = static_cast<int>(k);
        bool act = false;
        if (input.keyDown(k)) {
            act = true;
            repeatKey_ = id;
            repeatAt_ = time + kRepeatDelay;
        } else if (repeatKey_ == id && input.key(k) && time >= repeatAt_) {
            act = true;
            repeatAt_ = time + kRepeatInterval;
        } else if (repeatKey_ == id && !input.key(k)) {
            repeatKey_ = -1;
        }
        if (!act) continue;
        // Read again for each key, since an earlier key in this loop may have shortened the text
        // or moved the caret.
        const std::size_t at = caretPosition();
        switch (k) {
            case Key::Backspace: erase(previousBoundary(text, at), at); break;
            case Key::Delete: erase(at, nextBoundary(text, at)); break;
            case Key::Left: caret_ = previousBoundary(text, at); break;
            case Key::Right: caret_ = nextBoundary(text, at); break;
            case Key::Home: caret_ = 0; break;
            case Key::End: caret_ = text.size(); break;
            default: break;
        }
        lastEdit_ = time;
        // erase() runs onValueChanged, whose handler may end the focus; the remaining keys must
        // not edit after that.
        if (!focused_) return;
    }
}

void InputField::onActiveChanged(bool active) {
    // Hidden fields keep no focus; no notification from inside setActive.
    if (!active) focused_ = false;
}

// Derives the horizontal shift from the caret instead of storing it. With an inner width of 100
// and the caret at 130, the text moves left by 30 plus the caret width, so the caret ends at the
// right edge. An unfocused field shows its beginning.
float InputField::scrollFor(FontBackend& font, float innerWidth) const {
    if (!focused_) return 0;
    const float caretX = measureText(font, std::string_view(text).substr(0, caretPosition()), fontSize);
    return std::max(0.0f, caretX - innerWidth + style::kCaretWidth);
}

// Finds the character boundary nearest to the pointer. With boundaries at widths 0, 10 and 20 and
// a local position of 14, the distances are 14, 4 and 6, so the second wins; on a tie the earlier
// one stays. The inner rectangle must match the one in paint(), or presses land beside the drawn
// characters.
std::size_t InputField::caretFromCanvasX(float x) const {
    FontBackend& font = scene().font();
    const UiRect r = frameOf(gameObject()).canvasRect();
    const UiRect inner{r.x + style::kFieldPadding, r.y, std::max(0.0f, r.w - 2 * style::kFieldPadding), r.h};
    const float local = x - inner.x + scrollFor(font, inner.w);
    std::size_t best = 0;
    float bestDistance = std::abs(local);
    for (std::size_t at : characterBoundaries(text)) {
        const float d = std::abs(measureText(font, std::string_view(text).substr(0, at), fontSize) - local);
        if (d < bestDistance) {
            bestDistance = d;
            best = at;
        }
    }
    return best;
}

void InputField::paint(UiPainter& painter, const UiNode& node) const {
    const UiRect r = node.rect;
    Colour border = style::kFieldBorder;
    if (focused_) border = style::kFieldFocusBorder;
    else if (hovered_ && interactable) border = style::kFieldHoverBorder;
    painter.rect(node, r, style::kFieldBackground, style::kFieldRadius, style::kFieldBorderWidth, border);

    const UiRect inner{r.x + style::kFieldPadding, r.y, std::max(0.0f, r.w - 2 * style::kFieldPadding), r.h};
    const float scroll = scrollFor(painter.font(), inner.w);
    const UiRect clip{inner.x - style::kCaretWidth, r.y, inner.w + 2 * style::kCaretWidth, r.h};
    // The placeholder shrinks to fit the box, whereas typed text keeps its size and scrolls.
    if (text.empty()) {
        const float size = fittedLine(painter, placeholder, fontSize, inner);
        painter.textLine(node, inner.x, inner, placeholder, style::kMutedText, size, false, clip);
    } else {
        painter.textLine(node, inner.x - scroll, inner, text, textColor, fontSize, false, clip);
    }
    // The caret shows during the first half of each blink cycle counted from lastEdit_, which
    // requires painter.time() and lastEdit_ to use the same clock.
    const double phase = std::fmod(painter.time() - lastEdit_, 2 * style::kCaretBlinkSeconds);
    if (focused_ && phase < style::kCaretBlinkSeconds) {
        const float caretX =
            inner.x - scroll + measureText(painter.font(), std::string_view(text).substr(0, caretPosition()), fontSize);
        const float h = fontSize * 1.15f;
        painter.rect(node, {caretX - style::kCaretWidth * 0.5f, r.y + (r.h - h) * 0.5f, style::kCaretWidth, h},
                     style::kCaret, style::kCaretWidth * 0.5f);
    }
}

// ---- Dropdown ----

void Dropdown::set(int v, bool notify) {
    if (v == value_ || options.empty()) return;
    // An index out of range lands on the nearest option: with three options, 7 becomes 2. The
    // caption is refreshed before the callback, so a handler already sees the new one.
    value_ = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    refreshShownValue();
    if (notify && onValueChanged) onValueChanged(value_);
}

void Dropdown::setValue(int v) { set(v, true); }
void Dropdown::setValueWithoutNotify(int v) { set(v, false); }

void Dropdown::refreshShownValue() {
    const bool inRange = value_ >= 0 && value_ < static_cast<int>(options.size());
    captionText = inRange ? options[static_cast<std::size_t>(value_)].caption : std::string();
}

// Appends without touching value_ or captionText, so a dropdown filled from empty shows its first
// caption after refreshShownValue() is called.
void Dropdown::addOptions(const std::vector<std::string>& captions) {
    for (const std::string& c : captions) options.push_back({c});
}

void Dropdown::clearOptions() {
    options.clear();
    value_ = 0;
    hide();
    refreshShownValue();
}

void Dropdown::show() {
    if (options.empty()) return;
    open_ = true;
    // Start with the selected option in view.
    const ListLayout layout = listLayout();
    // Puts the selection near the middle of the visible rows: with 20 options, 8 visible and
    // option 10 selected, the list starts at 6. For option 19 the wanted start of 15 is clamped to
    // 12, the last full page.
    listScroll_ = std::clamp(value_ - layout.count / 2, 0, std::max(0, static_cast<int>(options.size()) - layout.count));
}

void Dropdown::hide() {
    open_ = false;
    hoveredOption_ = -1;
    pressedOption_ = -1;
}

// Rows run downwards from the padded top edge while y points up, hence the subtraction. With first
// 6, option 8 is the third row and its bottom lies three item heights below that edge.
UiRect Dropdown::ListLayout::item(int index) const {
    const float pad = style::kListPadding;
    return {panel.x + pad, panel.y + panel.h - pad - static_cast<float>(index - first + 1) * itemHeight,
            panel.w - 2 * pad, itemHeight};
}

// Recomputed on each call from the current box, canvas and options, so painting and hit testing
// agree. The list opens downwards if all options fit there, else upwards if they fit there, else
// on the roomier side with fewer rows and scrolling.
Dropdown::ListLayout Dropdown::listLayout() const {
    ListLayout out;
    const UiRect d = frameOf(gameObject()).canvasRect();
    const Canvas* canvas = canvasOf(gameObject());
    const Screen& screen = scene().screen();
    const UiRect bounds = canvas ? canvas->rect() : UiRect{0, 0, float(screen.width), float(screen.height)};
    const int n = static_cast<int>(options.size());
    const float pad = style::kListPadding, gap = style::kListGap;
    out.itemHeight = std::max(d.h, 1.0f);
    const float below = d.y - gap - bounds.y;
    const float above = bounds.y + bounds.h - (d.y + d.h) - gap;
    const float full = static_cast<float>(n) * out.itemHeight + 2 * pad;
    bool downwards = true;
    float room = full;
    if (full > below) {
        if (full <= above) downwards = false;
        else {
            downwards = below >= above;
            room = downwards ? below : above;
        }
    }
    // The small addition keeps rounding from losing a row when the options fit exactly. At least
    // one row is kept however little room there is, and none when there are no options.
    out.count = std::clamp(static_cast<int>(std::floor((room - 2 * pad) / out.itemHeight + 1e-4f)), std::min(n, 1), n);
    out.first = std::clamp(listScroll_, 0, std::max(0, n - out.count));
    const float h = static_cast<float>(out.count) * out.itemHeight + 2 * pad;
    out.panel = {d.x, downwards ? d.y - gap - h : d.y + d.h + gap, d.w, h};
    return out;
}

// Tests the rows in view, so the padding around them, a closed list and a point outside give -1.
int Dropdown::optionAt(glm::vec2 p) const {
    if (!open_) return -1;
    const ListLayout layout = listLayout();
    for (int i = layout.first; i < layout.first + layout.count; ++i)
        if (layout.item(i).contains(p)) return i;
    return -1;
}

bool Dropdown::listContains(glm::vec2 p) const { return open_ && listLayout().panel.contains(p); }

void Dropdown::scrollList(int by) {
    const ListLayout layout = listLayout();
    // Starts from the clamped layout.first rather than listScroll_, so a leftover offset beyond
    // the end does not swallow the first steps back.
    listScroll_ = std::clamp(layout.first + by, 0, std::max(0, static_cast<int>(options.size()) - layout.count));
}

void Dropdown::hoverList(glm::vec2 canvasPoint) { hoveredOption_ = optionAt(canvasPoint); }

// The open list extends the hit area beyond the box, which is how presses on its rows reach this
// dropdown.
bool Dropdown::hitTest(glm::vec2 p) const { return Selectable::hitTest(p) || listContains(p); }

void Dropdown::pointerEnter() {
    Selectable::pointerEnter();
    if (onPointerEnter) onPointerEnter();
}

void Dropdown::pointerLeave() {
    Selectable::pointerLeave();
    hoveredOption_ = -1;
    if (onPointerLeave) onPointerLeave();
}

void Dropdown::pointerDown(const UiPointerEvent& e) {
    Selectable::pointerDown(e);
    // Remembers the row under the press for click() to compare with; on a closed list this is -1.
    pressedOption_ = optionAt(e.canvas);
}

void Dropdown::click(const UiPointerEvent& e) {
    if (!open_) {
        show();
        return;
    }
    const int option = optionAt(e.canvas);
    const int pressed = pressedOption_;
    // Choosing needs the press and the release on the same row. Without the check for 0 or more, a
    // press and release on the padding would match as -1 and -1. Sliding to another row leaves the
    // list open, and a click on the box itself closes it.
    if (option >= 0 && option == pressed) {
        hide();
        set(option, true);  // last: the handler may rebuild the panel this dropdown is on
    } else if (Selectable::hitTest(e.canvas)) {
        hide();
    }
}

void Dropdown::paint(UiPainter& painter, const UiNode& node) const {
    const UiRect r = node.rect;
    Colour border = style::kFieldBorder;
    if (open_) border = style::kFieldFocusBorder;
    else if (hovered_ && interactable) border = style::kFieldHoverBorder;
    painter.rect(node, r, style::kFieldBackground, style::kFieldRadius, style::kFieldBorderWidth, border);
    const float arrowWidth = fontSize * 1.2f;
    const UiRect inner{r.x + style::kFieldPadding, r.y, std::max(0.0f, r.w - 2 * style::kFieldPadding - arrowWidth), r.h};
    const float size = fittedLine(painter, captionText, fontSize, inner);
    painter.textLine(node, inner.x, inner, captionText, style::kBodyText, size, false, inner);
    const UiRect arrow{r.x + r.w - style::kFieldPadding - arrowWidth, r.y, arrowWidth, r.h};
    painter.text(node, arrow, open_ ? "\xE2\x96\xB4" : "\xE2\x96\xBE", open_ ? style::kAccent : style::kMutedText,
                 fontSize, UiAlign::Center, UiVAlign::Middle, false, false, style::kLineSpacing);
}

void Dropdown::paintList(UiPainter& painter, const UiNode& owner) const {
    UiNode node = owner;  // the list floats above everything: no clipping from scroll areas
    node.clipped = false;
    const ListLayout layout = listLayout();
    painter.rect(node, layout.panel, style::kListBackground, style::kControlRadius, 1.0f, style::kFieldBorder,
                 style::kListShadow);
    for (int i = layout.first; i < layout.first + layout.count; ++i) {
        const UiRect item = layout.item(i);
        const bool selected = i == value_;
        // The hover background replaces the selected one, but the check mark and heavier caption
        // still show which option is chosen.
        if (i == hoveredOption_) painter.rect(node, item, style::kListHover, style::kFieldRadius - 2);
        else if (selected) painter.rect(node, item, style::kListSelected, style::kFieldRadius - 2);
        const float checkWidth = fontSize * 1.4f;
        // item.x already includes the list padding, so subtracting it puts the captions
        // kFieldPadding from the panel edge, in line with the caption in the box.
        const UiRect textRect{item.x + style::kFieldPadding - style::kListPadding, item.y,
                              std::max(0.0f, item.w - style::kFieldPadding - checkWidth), item.h};
        const std::string& caption = options[static_cast<std::size_t>(i)].caption;
        painter.textLine(node, textRect.x, textRect, caption, selected ? style::kTitleText : style::kBodyText,
                         fittedLine(painter, caption, fontSize, textRect), selected, textRect);
        if (selected)
            painter.text(node, {item.x + item.w - checkWidth, item.y, checkWidth, item.h}, "\xE2\x9C\x93",
                         style::kAccent, fontSize, UiAlign::Center, UiVAlign::Middle, false, true,
                         style::kLineSpacing);
    }
    if (layout.count < static_cast<int>(options.size())) {
        // A thin bar shows where a long list is scrolled to.
        const float n = static_cast<float>(options.size());
        const float track = layout.panel.h - 2 * style::kListPadding;
        const float h = std::max(12.0f, track * static_cast<float>(layout.count) / n);
        // With y up, the first option at the top puts the bar at the upper end. For 20 options, 8
        // visible and first 6, the factor is 1 - 6/12, halfway. The condition above keeps the
        // divisor positive.
        const float y = layout.panel.y + style::kListPadding + (track - h) * (1 - layout.first / (n - layout.count));
        painter.rect(node, {layout.panel.x + layout.panel.w - 5, y, 3, h}, style::kFieldBorder, 1.5f);
    }
}

// ---- Slider ----

float Slider::clampValue(float v) const {
    // The ends may be given in either order, and NaN becomes the lower one. Whole numbers are
    // clamped again after rounding: in a range of 0.5 to 3.5, a value of 3.5 rounds to 4 and is
    // brought back to 3.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

// Clamped on reading as well, because the limits or wholeNumbers may have changed since value_ was
// stored.
float Slider::value() const { return clampValue(value_); }

void Slider::setValue(float v) {
    const float old = value();
    value_ = clampValue(v);
    // Compares values after clamping, so asking for 5 on a 0 to 1 slider that already stands at 1
    // notifies nobody.
    if (value_ != old && onValueChanged) onValueChanged(value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    // Also works for a reversed range: from 10 down to 0, the value 4 gives -6 / -10 = 0.6. An
    // empty range gives 0 instead of dividing by zero.
    return range != 0 ? (value() - minValue) / range : 0;
}

UiRect Slider::trackRect() const {
    const UiRect r = frameOf(gameObject()).canvasRect();
    // The track is inset by the knob radius on both sides, so the knob stays inside the widget at
    // either end.
    const float knob = std::min(style::kKnobRadius, r.h * 0.5f);
    return {r.x + knob, r.y + (r.h - style::kTrackHeight) * 0.5f, std::max(0.0f, r.w - 2 * knob), style::kTrackHeight};
}

glm::vec2 Slider::knobCenter() const {
    const UiRect t = trackRect();
    return {t.x + normalizedValue() * t.w, t.y + t.h * 0.5f};
}

void Slider::setFromPointer(glm::vec2 p) {
    const UiRect t = trackRect();
    const float f = t.w > 0 ? std::clamp((p.x + grabOffset_ - t.x) / t.w, 0.0f, 1.0f) : 0.0f;
    setValue(minValue + f * (maxValue - minValue));
}

void Slider::pointerDown(const UiPointerEvent& e) {
    Selectable::pointerDown(e);
    // Grabbing the knob keeps it under the pointer; pressing the track jumps there.
    const glm::vec2 knob = knobCenter();
    const bool onKnob = std::abs(e.canvas.x - knob.x) <= style::kKnobRadius;
    // The offset lets drags continue from where the knob was caught: with the knob at 60 and a
    // press at 57 it is 3, and a drag to 77 aims the knob at 80. The press itself leaves the value
    // unchanged.
    grabOffset_ = onKnob ? knob.x - e.canvas.x : 0;
    if (!onKnob) setFromPointer(e.canvas);
}

void Slider::pointerDrag(const UiPointerEvent& e) { setFromPointer(e.canvas); }

void Slider::paint(UiPainter& painter, const UiNode& node) const {
    const UiRect t = trackRect();
    const glm::vec2 knob = knobCenter();
    const float radius = t.h * 0.5f;
    painter.rect(node, t, style::kTrack, radius);
    painter.rect(node, {t.x, t.y, knob.x - t.x, t.h}, style::kTrackFill, radius);
    const float k = std::min(style::kKnobRadius, node.rect.h * 0.5f);
    const UiRect knobRect{knob.x - k, knob.y - k, 2 * k, 2 * k};
    if (pressed_ || (hovered_ && interactable)) {
        const float halo = pressed_ ? 7.0f : 5.0f;
        painter.rect(node, {knobRect.x - halo, knobRect.y - halo, knobRect.w + 2 * halo, knobRect.h + 2 * halo},
                     style::hex(0xE8A33D, pressed_ ? 0.28f : 0.16f), k + halo);
    }
    painter.rect(node, knobRect, pressed_ ? style::kKnobPressed : style::kKnob, k, 0, {}, style::kKnobShadow);
}

// ---- ScrollArea ----

GameObject* ScrollArea::contentObject() const {
    // An explicit content reference wins; otherwise the first child is scrolled, and without
    // children there is nothing to scroll.
    if (GameObject* c = content.get()) return c;
    return gameObject().childCount() > 0 ? gameObject().child(0).get() : nullptr;
}

float ScrollArea::maxScroll() const {
    const GameObject* c = contentObject();
    if (!c) return 0;
    const UiFrame cf = frameOf(*c);
    const float viewport = frameOf(gameObject()).canvasRect().h;
    // Removes the content's own scale to get its parent's, since the offset is added to
    // anchoredPosition and not to canvas units. With content 900 tall, a viewport of 300 and a
    // parent scale of 2, the limit is 600 / 2 = 300.
    const float parentScale = c->localScale().y != 0 ? cf.scale.y / c->localScale().y : 1;
    const float overflow = cf.canvasRect().h - viewport;
    return overflow > 0 && parentScale != 0 ? overflow / std::abs(parentScale) : 0;
}

void ScrollArea::setScroll(float offset) {
    scroll_ = std::clamp(std::isnan(offset) ? 0.0f : offset, 0.0f, maxScroll());
    apply();
}

void ScrollArea::wheel(float notches) {
    // A wheel step ends a running flick, which would otherwise carry on from the new offset.
    // Positive notches move back towards the start.
    velocity_ = 0;
    setScroll(scroll_ - notches * wheelStep);
}

void ScrollArea::apply() {
    GameObject* c = contentObject();
    if (!c) return;
    RectTransform* rt = c->get<RectTransform>();
    if (!rt) {
        // bound_ also records that the warning was given, so the per-frame calls from onFrame()
        // log it once for the same content.
        if (!(bound_ == c->ref())) log::warn("scroll area '" + gameObject().name + "': content '" + c->name +
                                             "' has no RectTransform and cannot scroll");
        bound_ = c->ref();
        return;
    }
    if (!(bound_ == c->ref())) {
        bound_ = c->ref();
        // The position found when a content object is first bound is the zero point. Later calls
        // write base plus offset instead of adding to the current y, so repeated calls do not
        // drift, and a y set elsewhere is overwritten.
        base_ = rt->anchoredPosition;
    }
    rt->anchoredPosition.y = base_.y + scroll_;
}

void ScrollArea::onFrame() {
    const float dt = scene().time().deltaTime;
    if (!pressed_ && inertia && std::abs(velocity_) > 1.0f) {
        const float before = scroll_;
        setScroll(scroll_ + velocity_ * dt);
        // The flick fades by exp(-6t), to about 5% after half a second, and ends below 1 unit per
        // second. An unchanged offset means an end was reached, so the speed is dropped there.
        velocity_ = scroll_ == before ? 0 : velocity_ * std::exp(-6.0f * dt);
    } else {
        if (!pressed_) velocity_ = 0;
        setScroll(scroll_);  // the content may have grown or shrunk
    }
}

void ScrollArea::remapReferences(const ReferenceMap& map) {
    map.remap(content);
    // bound_ must follow content: if it still named another object, apply() would take the already
    // scrolled position as its base and add the offset twice.
    map.remap(bound_);
}

void ScrollArea::pointerDown(const UiPointerEvent& e) {
    Selectable::pointerDown(e);
    velocity_ = 0;
    lastPointerY_ = e.canvas.y;
    lastDragTime_ = now(*this);
}

void ScrollArea::pointerDrag(const UiPointerEvent& e) {
    const float dy = e.canvas.y - lastPointerY_;
    lastPointerY_ = e.canvas.y;
    const double t = now(*this);
    const float dt = std::max(1e-3f, static_cast<float>(t - lastDragTime_));
    if (dy != 0) {
        // Averages the old speed with the new one: from rest, 10 units in 0.02 s give 250, and the
        // same again gives 375. The time is at least one frame, so several moves within a frame do
        // not produce a huge speed.
        velocity_ = 0.5f * velocity_ + 0.5f * dy / std::max(dt, scene().time().deltaTime);
        // Advances on real movement alone, which lets pointerUp() tell how long the pointer has
        // rested.
        lastDragTime_ = t;
    }
    setScroll(scroll_ + dy);
}

// If the last movement is at most 0.1 s old and inertia is on, velocity_ is kept for onFrame() to
// glide on.
void ScrollArea::pointerUp(const UiPointerEvent& e) {
    Selectable::pointerUp(e);
    // A finger that stopped before lifting leaves no flick.
    if (!inertia || now(*this) - lastDragTime_ > 0.1) velocity_ = 0;
}

}  // namespace zr
