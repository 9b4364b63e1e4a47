// The table controller on "generalscripts": closes panels while Escape is
// held, steps the global dice scale by pinch and wheel, sums every value
// display with the global modifier into the total display, and closes the
// add-dice bar when the table is tapped. `degerscript` shows the device's language.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace zr::table {

// One value display's term of the total: "5", "5+3", "5-2", "6.+2" (dots are
// dropped). nullopt when it cannot be read (empty, a lone sign, not an integer,
// outside 32 bits); pieces after the second are ignored.
std::optional<long long> parseValueTerm(std::string_view text);

class zarsenaryosu : public Cloneable<zarsenaryosu> {
public:
    ObjectRef solalt;        // the total display (an object with a text)
    ObjectRef item;          // copy of the holder's item
    ObjectRef degermodifier; // the global modifier display (an object with a text)

    void setdegermodifier();
    void itemdetection();
    bool frozekontrol() const;
    void destroyfroze();

    void onCreated() override;
    void onFrame() override;
    void onAfterFrame() override;
    void remapReferences(const ReferenceMap& map) override;

    float scaleValue() const { return defaultscalevalue; }
    int globalModifier() const { return plusdeger; }

private:
    void pinch();
    void wheel();
    void stepScale(bool up, bool down);
    void writeTotal();
    void tapClosesBar();

    float defaultscalevalue = 1.5f;
    ObjectRef scaletext;
    float distance = 0, olddistance = 0;
    int plusdeger = 0;
};

class degerscript : public Cloneable<degerscript> {
public:
    void onCreated() override;
};

// Sets the text of whatever text component the object has (world or screen space).
void setObjectText(ObjectRef object, const std::string& text);
std::string objectText(ObjectRef object);

}  // namespace zr::table
