#include "lang/lang.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/builders.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "table/contract.h"
#include "table/table.h"

namespace zr::lang {

namespace {

void addDil(Scene& scene) { scene.create(std::string(kDilObject))->add<aaDil>(); }

// The language row of the settings panel: its caption and the dropdown, in
// the panel's language slot, lined up with the panel's own rows.
void addLanguageRow(Scene& scene, ObjectRef root) {
    ObjectRef slot = root ? root->findInChildren(table::slots::language) : ObjectRef();
    auto* rect = slot ? slot->get<RectTransform>() : nullptr;
    if (!rect) {
        log::warn("settings panel has no language slot; the language dropdown is left out");
        return;
    }
    constexpr float kHeight = style::kControlHeight;
    rect->sizeDelta.y = kHeight;  // a slot with height is stacked as a row
    Stack line(slot, Stack::Direction::Right, 0, style::kSpacing);
    ObjectRef caption =
        line.add(makeLabel(scene, slot, "@settings.language", {table::slots::settingsCaptionWidth, kHeight}));
    caption->get<UiText>()->wrap = false;
    line.gap(style::kSpacing);
    line.add(makeLanguageDropdown(scene, slot, kDropdownWidth));
}

}  // namespace

void registerLang(Scene& scene) {
    // A builder may hand the same object twice (a dropdown with several marked options).
    scene.markedTextHook = [](ObjectRef text) {
        if (text && !text->get<aaDilObject>()) text->add<aaDilObject>();
    };
    scene.extendScene(std::string(table::kMainScene), addDil);
    scene.extendTemplate(std::string(table::hosts::settingsPanel), addLanguageRow);
}

}  // namespace zr::lang
