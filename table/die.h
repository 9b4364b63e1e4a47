// The die: one component with two halves. The body is thrown, shaken while the
// table is held, dragged and flicked, kept on the table, removed by a right
// click, reads its own result from whichever face text is highest and shows it
// with its modifier on its value display, and clacks on collisions. The
// appearance half gives it its skin or body colour, text colours, label and shadow.
//
// A die template holds: publiczarscrpit, a RigidBody, a collider, an itemdetection;
// children in order: the value display (a text tagged "karumadeger" whose children
// are the label text, a backing, and the custom die's type text), then one face
// text per face. Every direct child has a renderer.
#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/audio.h"
#include "platform/core/colour.h"
#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"

namespace zr {
class RigidBody;
class TextRenderer;
class GameObject;
}

namespace zr::table {

class cornerguard;
class valueobstacle;

inline constexpr std::string_view kThemeMaterial = "Material/alldices_theme";
inline constexpr std::string_view kShadowTemplate = "prefabs/golge";
inline constexpr std::string_view kFloorClips = "audio/zaratma/";
inline constexpr std::string_view kDieClips = "audio/zaradegince/";

class publiczarscrpit : public Cloneable<publiczarscrpit> {
public:
    // ---- public data: set by templates, spawners, the edit card ----
    ObjectRef scaletext;                 // the object named "scaletext", found on creation
    int dkac = 0;                        // face count of a custom die
    float radius = 0;                    // enclosing sphere of the mesh, measured on creation
    std::vector<AudioClipPtr> zaryer;    // hitting the floor
    std::vector<AudioClipPtr> zaradegince;  // hitting another die
    ObjectRef golge;                     // the shadow
    bool golgecontrol = false;
    bool pasif = false;                  // passive copy: shown, never thrown
    std::string overrideskin;            // own theme number, "metalic", or "" for the global theme
    std::string prefabloc;               // name of the spawn button that made the die
    std::string label;
    std::string modifier = "0";          // decimal integer text; "" or "0" is none
    Colour textcolor{0, 0, 0, 0};        // alpha 0: the common text colour
    Colour diebackgroundcolor{0, 1, 0, 1};
    bool skinenabler = true;

    // ---- body ----
    void zarhareketi(GameObject& g, RigidBody& rb, float guc, bool resetvelo);
    glm::vec3 GetMouseAsWorldPoint() const;
    void itemdetection();
    bool frozekontrol() const;
    // What the value display shows for a face text with this die's modifier ("5", "5+3", "5-2").
    std::string valueText(const std::string& face) const;

    // ---- appearance ----
    void settextcolorandlabel();
    void setdieskin();
    void changedieskin(int themename, GameObject& dice);
    static void setcubemapside(CubeTexture& cube, CubeFace face, const Image& tex);
    void creategolge();
    void deletegolge();

    // ---- callbacks ----
    void onCreated() override;
    void onFrame() override;
    void onPressBegin() override;
    void onPointerOver() override;
    void onCollisionBegin(const Collision& collision) override;
    void onDestroyed() override;
    void remapReferences(const ReferenceMap& map) override;

    // Read-only views for tests and tools.
    bool dragging() const { return onmousedownbool; }
    ObjectRef heldItemCopy() const { return item; }
    glm::vec3 creationScale() const { return scales; }

private:
    float throwForce() const;
    bool throwResetsVelocity() const;
    void keepOnTable();
    void keepInsideView();
    void pushBackFromBorders();
    void keepBetweenHeights();
    void turnValueDisplay();
    void nudgeIfCocked(ObjectRef resultFace);
    bool onOpenTable() const;  // clear of other dice
    void placeValue(GameObject& display, TextRenderer& value, bool left, bool below, float distance);
    float reach() const;  // radius of the die as it is scaled now
    ObjectRef findResultFace();
    void handlePointer(ObjectRef resultFace);
    void renumberCustomFaces();
    void showResult(ObjectRef resultFace);
    void release();
    bool isCustomDie() const;
    RigidBody* body() const;
    ObjectRef valueDisplay() const;

    glm::vec3 scales{1};
    float maxvalue = 0;
    float scaletextkontrol = 1;
    ObjectRef item;
    bool fizikselsinirler = false;
    MaterialPtr thememat;
    float ustssinir = 1.5f;
    bool onmousedownbool = false;
    float yukseklik = 1;
    glm::vec3 oncekipos{0};
    float cockedSeconds = 0;  // at rest with no face lying flat, this long
    int nudges = 0;           // since the last throw
    // The scene's dice, corner guards and value obstacles, listed again when its set of components has
    // changed, at most every kRelistFrames: scanning the scene for them for every die
    // every frame grows with the square of the dice.
    static constexpr std::uint64_t kRelistFrames = 15;
    std::uint64_t listedVersion_ = ~std::uint64_t(0), listedFrame_ = 0;
    std::vector<Ref<publiczarscrpit>> listedDice_;
    std::vector<Ref<cornerguard>> listedGuards_;
    std::vector<Ref<valueobstacle>> listedObstacles_;
    void listTableNeighbours();
};

// Builds theme n ("themes/" + n) onto the target's renderer with `thememat`:
// the six images are decoded on the theme's first use (the resource store
// keeps them) and applied after, so a missing or malformed theme logs and
// leaves the target as it was. False when nothing was applied. Shared by the
// dice and the skin preview.
bool buildTheme(Scene& scene, int n, GameObject& target, const MaterialPtr& thememat);

// The shadow: slides under its die and grows with its height.
class golge : public Cloneable<golge> {
public:
    ObjectRef go;  // the die
    void onCreated() override;
    void onFrame() override;
    void remapReferences(const ReferenceMap& map) override { map.remap(go); }

private:
    glm::vec3 gopos{0};
    glm::vec3 firstscale{1};
};

// The custom die's type text: the third child of its value display.
ObjectRef typeTextOf(ObjectRef die);

}  // namespace zr::table
