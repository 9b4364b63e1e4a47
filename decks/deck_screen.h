// The deck draw and the components of the deck screens.
//
// `tarotbutton` is a deck button: a press spawns a deck screen (the landscape
// template on screens wider than high, the portrait one otherwise) and draws
// one card into it, with its picture, title and text in the stored language.
// A picture deck's cards are the textures under its path, their texts in the
// picture deck file; a playing-card deck reads its card list and texts from
// its path + "/aDeckData". Texts come from the deck readers of the language
// feature's aaDil (on the object "dil").
//
// A deck screen holds the modal lock through a child tagged "froze"; the
// panel sweep (Escape) or its close control ends the whole screen. Only one
// is open at a time: a deck button pressed while one is open draws afresh
// into a new screen. When the window turns between landscape and portrait
// while its screen is open, the button shows the same card on the other screen.
#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"
#include "decks/decks.h"

namespace zr::decks {

// A deck text's title: the part before the first ":" and, within that,
// before the first "(", blanks kept ("Lantern (lit): ..." gives "Lantern ").
std::string deckTitle(std::string_view text);

// The screen a draw of that screen size spawns: portrait when it is at least as high as wide.
bool usesPortraitScreen(int width, int height);

class tarotbutton : public Cloneable<tarotbutton> {
public:
    // ---- configuration ----
    std::string deck{kPictureDeck};  // the deck path in the resources
    bool useplayingcards = false;    // a playing-card deck, else a picture deck
    TemplateRef domtprefab{std::string(kLandscapeScreen)};
    TemplateRef domtprefab_dikey{std::string(kPortraitScreen)};

    // ---- found in the screen of the last draw ----
    ObjectRef txt;      // "aciklama": the card text
    ObjectRef txtbas;   // "baslik": the title
    ObjectRef kartadi;  // "kartadi": the picture name; optional
    ObjectRef kart;     // the object tagged "kart": the picture
    std::vector<TexturePtr> tumkartlar;  // the picture deck as last loaded
    float orann = 0;                     // screen height / width at the last draw

    // Draws, unless a panel other than a deck screen holds the modal lock.
    void onPressBegin() override;
    // Closes an open deck screen, spawns a new one and draws a card into it.
    // Returns the screen, or none when no template could be made.
    ObjectRef desteolustur();
    void onFrame() override;
    void remapReferences(const ReferenceMap& map) override;

private:
    ObjectRef openScreen();
    void drawPicture();
    void drawPlayingCard();
    void showTexts(const std::string& text, const std::string& title, const std::string& pictureName);
    void showPicture(const TexturePtr& texture);
    ObjectRef screen_;  // the screen of the last draw, while it is open
};

// On a deck screen's root: ends the screen when its lock (the child tagged
// "froze") is gone, as after the panel sweep.
class destekapat : public Cloneable<destekapat> {
public:
    ObjectRef kilit;  // the screen's lock

    void onFrame() override;
    void close();
    void remapReferences(const ReferenceMap& map) override;
};

// The close control of a deck screen.
class destekapatbutonu : public Cloneable<destekapatbutonu> {
public:
    void onPressEnd() override;
};

// Fits a deck screen: on creation (after the draw) shrinks the title, the
// hint and the text to their room; every frame keeps the content (`govde`)
// centred in the view between the strip and the corner buttons, as large as fits.
class desteduzeni : public Cloneable<desteduzeni> {
public:
    ObjectRef govde;
    float genislik = 1, yukseklik = 1;  // the content's extent, in govde's units (x, z)
    float pay = 0.94f;                  // share of the free view the content takes
    float altbosluk = 0.15f;            // share of the view's height kept free at the bottom
    float ustbosluk = 0.1f;             // and at the top
    ObjectRef baslik, ipucu;            // one-line texts shrunk to their widths
    float baslikgenislik = 0, ipucugenislik = 0;
    ObjectRef aciklama;                 // wraps at its width; shrunk until it fits its height
    float aciklamayukseklik = 0;

    void onCreated() override;
    void onAfterFrame() override;
    void remapReferences(const ReferenceMap& map) override;
};

// The drawn card's entrance: it slides in from the deck's side and turns face
// up in `sure` seconds. Restarted by every draw.
class kartgiris : public Cloneable<kartgiris> {
public:
    glm::vec3 dinlenme{0};           // local position at rest
    glm::vec3 olcek{1};              // local scale at rest
    glm::vec3 kayma{-0.6f, 0, 0};    // where it starts, from rest (local)
    float sure = 0.35f;

    void start();
    void onFrame() override;
    bool running() const { return t_ < sure; }

private:
    void pose();
    float t_ = 1e9f;
};

// Turns its object steadily about the world z axis, 45 degrees a second.
class kart : public Cloneable<kart> {
public:
    void onPhysicsStep() override;
};

// A strip of sixteen items side by side, a third of an item's width apart,
// built once on creation into the content area (the first child of the own
// object's first child, an interface rectangle). The items carry this
// component too, with `isitem` set, so that they build nothing.
class insidedeckui : public Cloneable<insidedeckui> {
public:
    TemplateRef item;
    bool isitem = false;

    void onCreated() override;
};

inline constexpr int kStripItems = 16;
inline constexpr float kStripItemScale = 0.3426535f;

}  // namespace zr::decks
