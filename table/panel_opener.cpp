/*
 * Turns a button press into a panel: the press respects the modal lock and picks a template by
 * touch count, while the two rebuild paths skip the lock and sweep first.
 */
#include "table/panel_opener.h"

#include "platform/core/object.h"
#include "table/contract.h"
#include "table/widgets3d.h"

namespace zr::table {

void infobuttonscript::destroyfroze() { panelSweep(scene()); }

ObjectRef infobuttonscript::open(const TemplateRef& tmpl) {
    Scene& s = scene();
    ObjectRef panel = s.instantiate(tmpl, {0, 10, 0});
    // A button named "skin" keeps its panel out of the canvas, at the height of 10 given above.
    if (panel && gameObject().name != "skin") panel->setParent(s.find(names::canvas), false);
    return panel;
}

ObjectRef infobuttonscript::run(bool ignore) {
    Scene& s = scene();
    if (isLocked(s) && !ignore) return {};
    if (ignore) {
        // Must come before open: panels built by makeModalPanel carry this tag, so a new one would
        // be destroyed too.
        for (ObjectRef o : s.findAllWithTag(tags::froze))
            if (!(o == object())) s.destroy(o);
    }
    return open(s.input().touchCount() >= 1 ? info : infowebgl);
}

ObjectRef infobuttonscript::resetsettings() {
    destroyfroze();
    return open(info);
}

ObjectRef addPanelButton(Scene& scene, std::string_view group, std::string name, const std::string& glyph,
                         const TemplateRef& panel) {
    ObjectRef button = addCornerTile(scene, group, std::move(name), glyph);
    if (!button) return {};
    auto& opener = button->add<infobuttonscript>();
    opener.info = panel;
    opener.infowebgl = panel;
    return button;
}

}  // namespace zr::table
