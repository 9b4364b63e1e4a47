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

}  // namespace zr::table
