// The name / face-count dialog. In custom-die mode it makes a custom die with
// the face count typed; in set mode it saves the table as a named dice set.
// The component sits on a direct child of the dialog's root.
#pragma once
#include "platform/core/component.h"
#include "platform/core/scene.h"

namespace zr::sets {

class d_creator : public Cloneable<d_creator> {
public:
    TemplateRef d_;       // the custom die made in custom-die mode
    ObjectRef sad;        // the input field: the name or the face count
    bool isdiceset = false;

    void clickbutton();
    void clickclosebutton();
    void onCreated() override;
    void remapReferences(const ReferenceMap& map) override { map.remap(sad); }

private:
    ObjectRef root() const { return gameObject().parent(); }
};

// Registers the custom-die dialog template.
void registerDialogTemplates(Scene& scene);

}  // namespace zr::sets
