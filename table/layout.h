// The screen layout: the table's controls are world objects seen by the table
// camera, so they are moved whenever the screen or the view size changes.
// `plusgroupscript` anchors the add-dice group (top-left), the deck group
// (top-right) and the total (bottom-left); `autoscaler` fits a framed group
// between them; `aciklama_pos` keeps a text level with the total; `artibutonu`
// and `plusbutton` open and close the add-dice bar.
#pragma once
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
    void onAfterFrame() override;
    float scale() const { return scale_; }

private:
    float scale_ = 1;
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
