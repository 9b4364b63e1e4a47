// The settings panel (kSettingsPanel): the dice scale slider and its value,
// borders on/off and sound off/on as button pairs, the global modifier with
// plus, minus and reset, reset scale, and reset everything behind a
// confirmation. Every control writes the preferences store at once and applies
// the change to the running table. The rows of other features (the language,
// the colours and skins) go into the panel's slots; the panel stacks them with
// its own rows once every extension has run, and scrolls when they are taller
// than the screen.
#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/ui/builders.h"
#include "platform/ui/style.h"
#include "table/keys.h"

namespace zr::settings {

// The slider's range is the stored key's: above 0 (a stored 0 means "never
// stored"), and holding 1.0, the value of the resets.
inline constexpr float kMinScale = table::keys::scalemultiplier.lowest;
inline constexpr float kMaxScale = table::keys::scalemultiplier.highest;

// Turns an empty slot of the panel (a table::slots object) into a row with its
// caption on the left; its controls go into the returned stack, one row high.
Stack captionedSlotRow(Scene& scene, ObjectRef slot, std::string caption);
inline constexpr float kSlotRowHeight = style::kControlHeight;

class settings : public Cloneable<settings> {
public:
    ObjectRef value;   // the scale's value label (a UiText)
    ObjectRef slider;  // the scale multiplier
    ObjectRef kam;     // the main camera, found on creation
    ObjectRef physicalbordersonbuttonV;
    ObjectRef physicalbordersoffbuttonV;
    ObjectRef mutebutton;
    ObjectRef unmutebutton;
    ObjectRef modifier;         // the global modifier's input field
    int32_t modifiervalue = 0;  // the global modifier as last stored here
    ObjectRef rows;             // the scrolling content whose rows are stacked on creation

    void onCreated() override;
    void remapReferences(const ReferenceMap& map) override;

    void OnValueChanged();
    void Res();
    // Asks first; the confirmation's OK runs ResAll.
    void askResAll();
    void ResAll();
    void CloseButton() { destroyfroze(); }
    void mute();
    void unmute();
    void physicalbordersonbutton();
    void physicalbordersoffbutton();
    void modifierplus();
    void modifierminus();
    void modifierrefresh();
    void resmodi();

private:
    void destroyfroze();
    void showScale();
    void showBorders(bool off);
    void showSound(bool muted);
    void storeModifier();
    void stackRows();
};

void registerSettingsPanel(Scene& scene);

}  // namespace zr::settings
