// The screen layout: the table's controls are world objects seen by the table
// camera, so they are moved whenever the screen or the view size changes.
// `plusgroupscript` anchors the add-dice group (top-left), the deck group
// (top-right) and the total (bottom-left); `autoscaler` fits a framed group
// between them; `aciklama_pos` keeps a text level with the total; `artibutonu`
// and `plusbutton` open and close the add-dice bar. `cornerfit` draws the corner
// groups smaller when they would meet, `cornerguard` keeps dice from under them,
// and `cornermarker` and `uprighttiles` serve the add-dice menu that turns with
// the screen (its limiter, `sinirscript`, is one of the camera's components).
#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace zr::table {

class plusgroupscript : public Cloneable<plusgroupscript> {
public:
    ObjectRef plusgroup;
    ObjectRef tarot;
    ObjectRef deger;
    void onAfterFrame() override;
    void remapReferences(const ReferenceMap& map) override;

private:
    glm::vec2 res{0, 0};
    float controlscale = 0;
};

class autoscaler : public Cloneable<autoscaler> {
public:
    bool ui = false;  // the four markers are screen-space elements in pixels
    void onCreated() override;
    void onFrame() override;
    void fit();

private:
    ObjectRef sol, sag, ust, alt;
    ObjectRef solust, solalt, sagust;
    float height = 0, width = 0, gheight = 0, gwidth = 0;
};

class aciklama_pos : public Cloneable<aciklama_pos> {
public:
    void onFrame() override;
};

// The "+"/"-" toggle of the add-dice bar. Child 0 is the bar content, child 1 an indicator.
class artibutonu : public Cloneable<artibutonu> {
public:
    bool acik = false;
    // "kapat" closes, "ac" opens, anything else toggles. Ignores the modal lock.
    void fakebutton(const std::string& s);
    void plusbuttoncontrol();
    void onCreated() override;
    void onPressBegin() override;

private:
    void setText(const std::string& text);
    std::string text() const;
    float plusSize_ = 0;  // the glyph size the toggle was built with, for its "+"
};

// Keeps dice out from under the corner controls, where they could be neither
// read nor reached: an invisible wall around each visible corner group (the
// add-dice bar's content aside, which a tap on the table closes), from the
// table up past the height dice are held at. The walls skip pointer rays.
class cornerguard : public Cloneable<cornerguard> {
public:
    float floor = 0;    // world y of the table surface
    float ceiling = 2;  // world y the walls reach up to
    float margin = 0.02f;  // world units of room around the controls
    void onFrame() override;
    void remapReferences(const ReferenceMap& map) override;
    // Whether the x-z box [lo, hi] reaches under a corner control.
    bool covers(glm::vec2 lo, glm::vec2 hi) const;

private:
    void pushOut(GameObject& die, glm::vec2 lo, glm::vec2 hi);
    ObjectRef walls[3];  // one for each corner group
};

// Keeps the corner groups on screen and apart however small or flat the window
// gets: when the top-left and top-right groups would meet across the top, or the
// top-left and bottom-left groups down the left side, all three are drawn smaller
// (never larger than built), each about its own corner.
class cornerfit : public Cloneable<cornerfit> {
public:
    float gap = 0.03f;  // of the view's width or height kept free between two groups
    // The add-dice menu's pivot. On screens at least as high as wide the menu is a
    // column centred on it, `menuWidth` wide as built, beside the top-left group's
    // own: the top-right group keeps clear of that column, open or not, so opening
    // the menu never moves the buttons. Along its run the menu has its own limiter.
    ObjectRef menu;
    float menuWidth = 0;
    void onAfterFrame() override;
    void remapReferences(const ReferenceMap& map) override;
    float scale() const { return scale_; }

private:
    float scale_ = 1;
};

// Marks how far a corner group's controls reach towards the middle of the view,
// for a menu that must stop short of them: each frame its object stands `gap`
// beyond the group's shown controls on the side `toward` names in the table's
// x-z plane ((-1, 0) the left edge, (0, 1) the top edge); only that coordinate
// moves. While the group shows nothing the marker stays where it was.
class cornermarker : public Cloneable<cornermarker> {
public:
    std::string group;
    glm::vec2 toward{0};
    float gap = 0.03f;
    void onFrame() override;
};

// Keeps the tiles of a menu that turns with the screen upright: each child takes
// the world rotation of `reference` (a tile that never turns), so captions and
// icons read the same in every orientation while the tiles' places turn.
class uprighttiles : public Cloneable<uprighttiles> {
public:
    ObjectRef reference;
    void onCreated() override { onAfterFrame(); }
    void onAfterFrame() override;
    void remapReferences(const ReferenceMap& map) override;

private:
    // The turns last applied: the tiles are turned again only when one of them changed.
    bool applied_ = false;
    glm::quat upright_{1, 0, 0, 0}, menu_{1, 0, 0, 0};
};

class plusbutton : public Cloneable<plusbutton> {
public:
    ObjectRef eklemebari;
    ObjectRef d_;
    ObjectRef plusgroup;
    void onPressBegin() override;
    void remapReferences(const ReferenceMap& map) override;
};

}  // namespace zr::table
