// The floating d20 and the deck shelf.
//
// `randomrotation` drifts its die with a small random force every physics
// step, keeps it inside the middle 80 % of the view and under its ceiling,
// and shows in its value label the face its orientation reads from the face
// table (table/dice_templates.h), not from the geometry. A middle press while
// the pointer is over the die drops a copy made from the template "dyirmi",
// tagged "kopya"; Escape or the right button held removes the copies and pins
// the die at its start. Neither happens while the height of the object tagged
// "deckof" found at creation (the deck shelf) rounds to 13, nor once that
// object is gone.
//
// `deckshelf` is that object's component: it stands at the deck screens'
// height and lowers itself to 13 while a deck screen is open, and until
// Escape and the right button are up again after one closed, so that closing
// a deck does not also reset the die.
#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene.h"
#include "decks/decks.h"

namespace zr {
class RigidBody;
}

namespace zr::decks {

class randomrotation : public Cloneable<randomrotation> {
public:
    // ---- configuration ----
    ObjectRef katsayi;           // the value label (a world text); optional
    bool doo = false;            // cloning and reset switched off for this die
    float azguc = 1;             // magnitude factor of the drift force
    TemplateRef prefab;          // the clone template; "dyirmi" when left empty
    // The drift pushes up at every step: the die is held at this height at most
    // (world units), so it stays between the table and the camera however long it drifts.
    float tavan = 4.5f;
    glm::vec3 katsayiofset{0, 0.3f, -0.2f};  // where the label floats, from the die (world)

    // ---- state ----
    std::vector<glm::vec3> zarlar;  // the face table rows (Euler x, Euler z, value), faces 1 to 20
    Ref<RigidBody> rb;
    ObjectRef domt;                 // the object tagged "deckof" at creation
    glm::vec3 zarpozisyonu{0};      // the start position
    bool klonuretildimi = false;    // a clone was made; never cleared
    bool mousecont = false;         // the pointer is over the die
    int ideger = 0;                 // the face value last read
    std::vector<ObjectRef> kopyalar;  // the clones, collected every physics step
    bool ign = false;               // state of the collision toggle with the clones

    // The row's value when the die's local Euler x and z, rounded half to even,
    // equal the row's first two numbers; otherwise -1.
    int d20int(const glm::vec3& row) const;
    // Cloning and reset are allowed: not switched off, the shelf exists and stands clear of 13.
    bool clonesAllowed() const;

    void onCreated() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onPointerOver() override { mousecont = true; }
    void onPointerLeave() override { mousecont = false; }
    void remapReferences(const ReferenceMap& map) override;

private:
    void keepInView();
    void orientLabel();
    void readFace();
    void cloneOnRequest(const glm::vec3& before);
    void toggleCloneCollisions();
    void drift();
    void resetOnRequest();
    void setLabel(const std::string& text);
};

class deckshelf : public Cloneable<deckshelf> {
public:
    float yukari = kDeckScreenHeight;  // height while no deck screen is open
    float asagi = kDeckShelfLowered;   // height while one is

    void onCreated() override { onFrame(); }
    void onFrame() override;

private:
    bool waitingForRelease_ = false;
};

}  // namespace zr::decks
