// The info button: the one way a button opens or rebuilds a panel. It picks
// the touch template when a touch is active and the mouse template otherwise,
// and places the panel under "Canvas" keeping its local values.
#pragma once
#include "platform/core/component.h"
#include "platform/core/scene.h"

namespace zr::table {

class infobuttonscript : public Cloneable<infobuttonscript> {
public:
    TemplateRef info;       // opened when at least one touch is active
    TemplateRef infowebgl;  // opened with mouse input

    // ignore: rebuild even while locked, destroying every "froze" object but this button.
    ObjectRef run(bool ignore);
    ObjectRef resetsettings();
    void onPressEnd() override { run(false); }

private:
    void destroyfroze();
    ObjectRef open(const TemplateRef& tmpl);
};

// A tile in the named corner group that opens `panel` through its info button
// (mouse and touch alike). Returns none when the group is missing.
ObjectRef addPanelButton(Scene& scene, std::string_view group, std::string name, const std::string& glyph,
                         const TemplateRef& panel);

}  // namespace zr::table
