// Spawn buttons of the add-dice bar. By the button's own name: a die button
// spawns its die, "d?button" opens the custom-die dialog (or makes a custom
// die directly), "fircabutton" clears the table. The dice-set loader calls
// `creator` with each saved die's fields.
#pragma once
#include <string>

#include "platform/core/colour.h"
#include "platform/core/component.h"
#include "platform/core/scene.h"

namespace zr::table {

class createdice : public Cloneable<createdice> {
public:
    TemplateRef prefab;     // the die; on "d?button" the custom-die dialog; none on the clear button
    TemplateRef prefabtwo;  // "d?button" only: the custom die template

    // ignore: act even while the table is locked. theme: "" or a theme number.
    // directcreate: "" or the custom die's face count. Returns the die made, if any.
    ObjectRef creator(bool ignore, const std::string& theme, const std::string& directcreate, const std::string& label,
                      const std::string& modifier, Colour textcolor, Colour bgcolor);
    bool frozekontrol() const;
    void onPressEnd() override;
};

// Makes a custom die from `tmpl` at the spawn point: tagged as a table die,
// `faces` faces, its type text "d" followed by `facesText` as typed. Returns
// none when the template is missing.
ObjectRef spawnCustomDie(Scene& scene, const TemplateRef& tmpl, int faces, const std::string& facesText);

// Sets the spawner-given fields of a new die.
void handOverDieFields(ObjectRef die, const std::string& prefabloc, const std::string& label,
                       const std::string& modifier, Colour textcolor, Colour bgcolor);

// Calls the add-dice bar's control on the object "bar" (`artibutonu`.`fakebutton`):
// "ac" opens the bar, "kapat" closes it. False when "bar" is missing or inactive.
bool fakeBarButton(Scene& scene, const std::string& how);

}  // namespace zr::table
