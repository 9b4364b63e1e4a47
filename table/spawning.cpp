/*
 * Makes the table's dice and carries out a spawn button's press according to the name of its
 * object. The press arrives at onPressEnd, which calls creator with empty fields; creator
 * instantiates a template, tags the die and passes it to handOverDieFields. That tag is what the
 * clear branch later finds dice by, so an untagged die would survive clearing.
 */
#include "table/spawning.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/text.h"
#include "platform/render/renderers.h"
#include "table/contract.h"
#include "table/die.h"
#include "table/layout.h"

namespace zr::table {

// Does nothing for an empty reference or an object without the component, so callers may pass a
// failed spawn unchecked.
void handOverDieFields(ObjectRef die, const std::string& prefabloc, const std::string& label,
                       const std::string& modifier, Colour textcolor, Colour bgcolor) {
    auto* d = die ? die->get<publiczarscrpit>() : nullptr;
    if (!d) return;
    d->prefabloc = prefabloc;
    d->label = label;
    d->modifier = modifier;
    d->textcolor = textcolor;
    d->diebackgroundcolor = bgcolor;
}

ObjectRef spawnCustomDie(Scene& scene, const TemplateRef& tmpl, int faces, const std::string& facesText) {
    ObjectRef die = scene.instantiate(tmpl, {0, 1, 0});
    if (!die) return {};
    if (auto* d = die->get<publiczarscrpit>()) d->dkac = faces;
    die->tag = std::string(tags::die);
    if (ObjectRef type = typeTextOf(die))
        if (auto* text = type->get<TextRenderer>()) text->text = "d" + facesText;
    return die;
}

bool fakeBarButton(Scene& scene, const std::string& how) {
    ObjectRef bar = scene.find(names::bar);
    auto* control = bar ? bar->get<artibutonu>() : nullptr;
    if (!control) return false;
    control->fakebutton(how);
    return true;
}

// True when the table is free, not when it is locked; creator therefore refuses on a false result.
bool createdice::frozekontrol() const { return !isLocked(scene()); }

// The empty directcreate makes the custom die button open its dialog instead of making a die.
void createdice::onPressEnd() { creator(false, "", "", "", "", Colour(0, 0, 0, 0), Colour(0, 1, 0, 1)); }

ObjectRef createdice::creator(bool ignore, const std::string& theme, const std::string& directcreate,
                              const std::string& label, const std::string& modifier, Colour textcolor, Colour bgcolor) {
    Scene& s = scene();
    // Comes before the branches, so a locked table refuses clearing as well as spawning.
    if (!ignore && !frozekontrol()) return {};
    const std::string& name = gameObject().name;
    ObjectRef made;
    // The custom die button is kept out because its prefab is the dialog, which must not be tagged
    // as a die.
    if (name != names::customDieButton && prefab) {
        made = s.instantiate(prefab, {0, 1, 0});
        if (made) {
            made->tag = std::string(tags::die);
            handOverDieFields(made, name, label, modifier, textcolor, bgcolor);
            if (!theme.empty())
                if (auto* d = made->get<publiczarscrpit>()) d->overrideskin = theme;
        }
    }
    if (name == names::customDieButton) {
        if (directcreate.empty()) {
            s.instantiate(prefab, {0, 1, 0}, glm::quat(1, 0, 0, 0), s.find(names::canvas), false);
        } else if (const auto faces = parseInt(directcreate)) {
            made = spawnCustomDie(s, prefabtwo, *faces, directcreate);
            handOverDieFields(made, name, label, modifier, textcolor, bgcolor);
        } else {
            log::warn("custom die face count is not a whole number: '" + directcreate + "'; no die made");
        }
    }
    if (name == names::clearButton)
        for (ObjectRef die : s.findAllWithTag(tags::die)) s.destroy(die);
    // Empty after opening the dialog, clearing, a refused face count or a missing template.
    return made;
}

}  // namespace zr::table
