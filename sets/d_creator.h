// The name / face-count dialog. In custom-die mode it makes a custom die with
// the face count typed; in set mode it saves the table as a named dice set.
// The component sits on a direct child of the dialog's root. `diecreator` is
// the older custom-die dialog with the same job and no set mode.
#pragma once
#include "platform/core/component.h"
#include "platform/core/scene.h"

namespace zr::sets {

class d_creator : public Cloneable<d_creator> {
public:
    TemplateRef d_;       // the custom die made in custom-die mode
    ObjectRef sad;        // the input field: the name or the face count
    bool isdiceset = false;

    // Empty text closes the dialog. Set mode saves the table under the name
    // (stripped of "," and "<"; a name with nothing left keeps the dialog
    // open). Custom-die mode makes the die, or keeps the dialog open when the
    // text is not a whole number.
    void clickbutton();
    void clickclosebutton();
    void onCreated() override;
    void remapReferences(const ReferenceMap& map) override { map.remap(sad); }

private:
    ObjectRef root() const { return gameObject().parent(); }
};

class diecreator : public Cloneable<diecreator> {
public:
    TemplateRef prefabtwo;  // the custom die
    ObjectRef input;        // the face count
    bool isdieset = false;  // set: the dialog does nothing

    // Makes the die and closes the dialog; text that is not a whole number
    // (empty included) keeps it open.
    void okbutton();
    void remapReferences(const ReferenceMap& map) override { map.remap(input); }
};

// Makes a custom die as the dialogs do, remembered as made by the custom-die
// button so that saved sets recall it. None when the template is missing.
ObjectRef makeDialogDie(Scene& scene, const TemplateRef& tmpl, int faces, const std::string& facesText);

// Registers the set-name dialog and both custom-die dialogs.
void registerDialogTemplates(Scene& scene);

}  // namespace zr::sets
