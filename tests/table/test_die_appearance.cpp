// The die's appearance on the real main scene: which dice take a theme skin
// and which keep their template look, theme numbers that wrap, the cube faces
// a theme fills, text colours and labels, malformed theme files, and shadows.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/base64.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/physics/physics.h"
#include "table/dice_templates.h"
#include "table_fixture.h"
#include "tests/media/hostile_images.h"

namespace zr::testing {
namespace {

// Takes dice through their creation work in the loaded scene and compares the materials, cube
// faces, texts and shadows they end up with. A test sets preferences, instantiates a die, edits
// its fields and then calls created; that order matters, because the creation work reads both.
// wearsTheme decodes the theme file again and compares pixels, so it does not depend on what the
// die reports about itself. The derived fixtures replace the image codec, the resources or the
// background colour and reuse the same helpers.
constexpr int kLastTheme = 14;  // resources/themes/1.txt .. 14.txt

// Theme pieces fill the cube faces in this order.
constexpr CubeFace kFaceOrder[6] = {CubeFace::PositiveZ, CubeFace::NegativeZ, CubeFace::NegativeX,
                                    CubeFace::PositiveX, CubeFace::PositiveY, CubeFace::NegativeY};

// The helpers look up the die's material afresh at each call, because creation and setdieskin can
// replace it; a pointer taken earlier may describe the previous look.
class DieAppearance : public TableFixture {
protected:
    // Instantiated as a spawner does; fields may be set before creation() runs the die's creation work.
    ObjectRef instantiate(const std::string& kind) {
        ObjectRef die = scene.instantiate(TemplateRef{table::templatePathFor(kind)}, {0, 1, 0});
        die->tag = "zardegeri";
        return die;
    }
    // The flush takes no die: it works on the scene. The handle is passed through only so that
    // calls can be nested, as in created(instantiate(kind)).
    ObjectRef created(ObjectRef die) {
        scene.flushCreations();
        return die;
    }

    static MeshRenderer& rendererOf(ObjectRef die) { return *die->get<MeshRenderer>(); }
    static const Material* materialOf(ObjectRef die) { return rendererOf(die).sharedMaterial(); }
    const Material* resource(std::string_view path) { return resources.material(path).get(); }
    static CubeTexturePtr cubeOf(ObjectRef die) {
        const Material* m = materialOf(die);
        return m ? m->cube("_cube") : nullptr;
    }

    // The six images of a theme file, decoded here independently of the die.
    std::vector<Image> themeImages(Resources& from, int theme) {
        // A piece that is not base64 or does not decode is left out, and a missing file gives an
        // empty list. The later images then move up, so a caller has to check for exactly six
        // before it relies on an index.
        std::vector<Image> out;
        const auto file = from.text("themes/" + std::to_string(theme));
        if (!file) return out;
        for (const std::string& piece : split(*file, ',')) {
            auto bytes = decodeBase64(piece);
            auto image = bytes ? images->decode(*bytes) : std::nullopt;
            if (image) out.push_back(std::move(*image));
        }
        return out;
    }

    // True when the die wears theme `theme`: its own instance of the theme material
    // with a cube whose faces hold the theme's images in the file's face order.
    ::testing::AssertionResult wearsTheme(ObjectRef die, int theme) {
        const Material* m = materialOf(die);
        if (!m) return ::testing::AssertionFailure() << "no material";
        // Compares addresses: an instance of the theme material is another object, even if all its
        // values are equal.
        if (m == resource(table::kThemeMaterial))
            return ::testing::AssertionFailure() << "the shared theme material itself, not an instance";
        if (m->shading != Shading::DiceTheme) return ::testing::AssertionFailure() << "material " << m->name;
        const CubeTexturePtr cube = m->cube("_cube");
        if (!cube || cube->size() != 32) return ::testing::AssertionFailure() << "no 32-pixel cube in _cube";
        const std::vector<Image> want = themeImages(resources, theme);
        if (want.size() != 6) return ::testing::AssertionFailure() << "theme " << theme << " did not decode";
        // Image i belongs on kFaceOrder[i], so the third piece (i = 2) must be on NegativeX. The
        // size is checked first, so that an image of another size is reported as such and not as a
        // differing face. The comparison covers all rgba bytes, alpha included.
        for (int i = 0; i < 6; ++i) {
            if (want[i].width != 32 || want[i].height != 32)
                return ::testing::AssertionFailure() << "theme image " << i + 1 << " is not 32 x 32";
            if (cube->faceBytes(kFaceOrder[i]) != want[i].rgba)
                return ::testing::AssertionFailure() << "face of piece " << i + 1 << " differs from theme " << theme;
        }
        return ::testing::AssertionSuccess();
    }
};

// ---------------- which dice take a skin ----------------

TEST_F(DieAppearance, StandardDiceWearTheGlobalThemeOnTheirOwnMaterialInstance) {
    // Must precede the creations below: a die without a theme of its own reads this preference
    // while its creation work runs.
    prefs.setInt("dicetheme", 4);
    for (const char* kind : {"d4", "d6", "d8", "d10", "d100", "d12", "d20"}) {
        ObjectRef die = created(instantiate(kind));
        EXPECT_TRUE(wearsTheme(die, 4)) << kind;
        EXPECT_EQ(dieOf(die).overrideskin, "4") << kind << " adopts the global theme as its own";
        EXPECT_EQ(cubeOf(die)->uploads(), 6) << kind << ": each face uploaded once";
    }
    const Material* shared = resource(table::kThemeMaterial);
    ASSERT_NE(shared, nullptr);
    // A cube written here would show on whatever else uses the shared material, so all seven dice
    // must have left it empty.
    EXPECT_TRUE(shared->cubes.empty()) << "the shared theme material stays untouched";
}

TEST_F(DieAppearance, EachThemeImageLandsOnItsCubeFace) {
    // The check is only meaningful if the six images differ from each other.
    const std::vector<Image> images2 = themeImages(resources, 2);
    ASSERT_EQ(images2.size(), 6u);
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j) ASSERT_NE(images2[i].rgba, images2[j].rgba) << i << " " << j;
    // The theme is given through the die's own field, and the global preference is left alone. A
    // die that ignored its field would fail for every number but the global one.
    for (int theme = 1; theme <= kLastTheme; ++theme) {
        ObjectRef die = instantiate("d6");
        dieOf(die).overrideskin = std::to_string(theme);
        created(die);
        EXPECT_TRUE(wearsTheme(die, theme)) << "theme " << theme;
    }
}

TEST(DieFaceCopy, VisitsOnlyThePixelsOfTheFace) {
    // As wide as a hostile piece once was: a copy bounded by the image would
    // visit its width squared.
    Image wide;
    // With a loop bounded by the image's width in both directions this would be 200000 x 200000 =
    // 40 billion visits, against at most 32 x 32 = 1024 for the face, so such a copy would show up
    // as a test that hangs.
    wide.width = 200000;
    wide.height = 1;
    wide.rgba.assign(std::size_t(wide.width) * 4, 200);
    CubeTexture cube(32);
    table::publiczarscrpit::setcubemapside(cube, CubeFace::PositiveZ, wide);
    // The last column of the only row the image has. Alpha is 200 as well, since the fill covers
    // all four channels.
    EXPECT_EQ(cube.pixel(CubeFace::PositiveZ, 31, 0), Colour(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 200 / 255.0f));
    // NegativeZ is not written in this test, so it shows what an untouched pixel looks like.
    EXPECT_EQ(cube.pixel(CubeFace::PositiveZ, 0, 1), cube.pixel(CubeFace::NegativeZ, 0, 1)) << "rows it lacks stay";

    // Sixteen bytes are four pixels, while the width still says 200000. The face must then equal
    // the unwritten NegativeY byte for byte: such an image is refused whole, without copying even
    // the four pixels that exist.
    Image lying = wide;
    lying.rgba.resize(16);  // fewer pixels than its size says
    table::publiczarscrpit::setcubemapside(cube, CubeFace::NegativeX, lying);
    EXPECT_EQ(cube.faceBytes(CubeFace::NegativeX), cube.faceBytes(CubeFace::NegativeY));
}

TEST_F(DieAppearance, CoinKeepsItsTemplateMaterialAndColours) {
    // The coin is offered a global theme, a body colour and a theme of its own, and must ignore
    // all three.
    prefs.setInt("dicetheme", 5);
    ObjectRef coin = instantiate("coin");
    dieOf(coin).diebackgroundcolor = Colour(1, 0, 0, 1);
    dieOf(coin).overrideskin = "3";
    created(coin);
    const Material* coinMaterial = resource("Material/coin");
    ASSERT_NE(coinMaterial, nullptr);
    // The same address, not just equal values: no instance was made for the coin, so the colour
    // checked next is that of the shared material.
    EXPECT_EQ(materialOf(coin), coinMaterial);
    EXPECT_EQ(coinMaterial->color, Colour(0.93f, 0.74f, 0.3f, 1));
    EXPECT_TRUE(coinMaterial->cubes.empty());
    EXPECT_EQ(dieOf(coin).overrideskin, "3") << "a coin never runs the theme logic";
}

TEST_F(DieAppearance, CustomDieGetsOnlyItsBodyColourOnItsOwnMaterial) {
    const Colour body(0.8f, 0.1f, 0.2f, 1);
    ObjectRef die = instantiate("d_custom");
    dieOf(die).diebackgroundcolor = body;
    created(die);
    const Material* shared = resource("Material/dice_custom");
    ASSERT_NE(shared, nullptr);
    const Material* own = materialOf(die);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared) << "the body colour is written on the die's own instance";
    EXPECT_EQ(own->color, body);
    EXPECT_EQ(own->shading, Shading::Lit);
    EXPECT_TRUE(own->cubes.empty()) << "no skin on a custom die";
    EXPECT_EQ(shared->color, Colour(0, 1, 0, 1)) << "the template material keeps its green";
    EXPECT_EQ(dieOf(die).overrideskin, "");

    // A second custom die with the default colour is not affected by the first.
    ObjectRef other = created(instantiate("d_custom"));
    // If the first die had written its body colour to the shared material, this one would be red
    // instead of green.
    EXPECT_EQ(materialOf(other)->color, Colour(0, 1, 0, 1));
}

TEST_F(DieAppearance, MetallicDiceNeverTakeASkin) {
    const Material* metal = resource("Material/dice_metal");
    ASSERT_NE(metal, nullptr);

    // Two ways lead to the metallic state, and each sets the other field: the skin name "metalic"
    // switches skinenabler off, and skinenabler off rewrites the skin name to "metalic", even over
    // a valid theme such as "6".
    ObjectRef byName = instantiate("d20");
    dieOf(byName).overrideskin = "metalic";
    created(byName);
    EXPECT_EQ(materialOf(byName), metal);
    EXPECT_FALSE(dieOf(byName).skinenabler);

    ObjectRef byFlag = instantiate("d8");
    dieOf(byFlag).skinenabler = false;
    dieOf(byFlag).overrideskin = "6";
    created(byFlag);
    EXPECT_EQ(materialOf(byFlag), metal);
    EXPECT_EQ(dieOf(byFlag).overrideskin, "metalic");

    // Later skin changes leave both alone.
    prefs.setInt("dicetheme", 7);
    // With a new global theme set, setdieskin runs again; both dice must come out with the same
    // shared material as before.
    dieOf(byName).setdieskin();
    dieOf(byFlag).setdieskin();
    EXPECT_EQ(materialOf(byName), metal);
    EXPECT_EQ(materialOf(byFlag), metal);
}

TEST_F(DieAppearance, SkinsOffKeepsTheTemplateLookUnlessTheDieHasItsOwnTheme) {
    prefs.setInt("skin_off", 1);
    prefs.setInt("dicetheme", 3);
    ObjectRef plain = created(instantiate("d6"));
    EXPECT_EQ(materialOf(plain), resource("Material/dice_metal"));
    // The empty field is also what lets the die follow the global theme later: had it stored "3"
    // here, it would count as a die with its own theme.
    EXPECT_EQ(dieOf(plain).overrideskin, "") << "it does not adopt the global theme either";

    ObjectRef own = instantiate("d6");
    dieOf(own).overrideskin = "9";
    created(own);
    EXPECT_TRUE(wearsTheme(own, 9));

    // Skins on again: the plain die takes the global theme at its next setdieskin.
    prefs.setInt("skin_off", 0);
    dieOf(plain).setdieskin();
    EXPECT_TRUE(wearsTheme(plain, 3));
}

// ---------------- theme numbers ----------------

TEST_F(DieAppearance, ThemeNumbersOutsideTheRangeWrapAround) {
    // The first two fields go in; becomes is the die's overrideskin after creation and worn the
    // theme it shows. A number outside 1 to 14 jumps to the opposite end instead of being counted
    // round: -3 gives 14, where counting back from 1 would give 11, and a global -2 gives 14, not
    // 12.
    struct Case {
        const char* overrideskin;
        int dicetheme;
        const char* becomes;
        int worn;
    } cases[] = {
        {"15", 1, "1", 1},     // one past the last: the first
        {"99", 1, "1", 1},
        {"0", 1, "14", 14},    // below the first: the last
        {"-3", 1, "14", 14},
        {"", 15, "1", 1},      // the global theme past the last
        {"", -2, "14", 14},    // and below the first
        {"", 0, "1", 1},       // a global theme of 0 is first made 1
        {"x", 6, "6", 6},      // not a number: the global theme
        {"14", 1, "14", 14},   // the last itself
    };
    for (const Case& c : cases) {
        prefs.setInt("dicetheme", c.dicetheme);
        ObjectRef die = instantiate("d12");
        dieOf(die).overrideskin = c.overrideskin;
        created(die);
        const std::string what = std::string("overrideskin '") + c.overrideskin + "', dicetheme " +
                                 std::to_string(c.dicetheme);
        // The conversion to std::string makes this compare characters; == on two const char
        // pointers would compare addresses.
        if (std::string(c.overrideskin) == "x") {
            // An unparsable own theme is kept as it is; the die wears the global theme.
            EXPECT_EQ(dieOf(die).overrideskin, "x") << what;
        } else {
            EXPECT_EQ(dieOf(die).overrideskin, c.becomes) << what;
        }
        EXPECT_TRUE(wearsTheme(die, c.worn)) << what;
    }
}

TEST_F(DieAppearance, ADieKeepsTheGlobalThemeItWasCreatedWith) {
    prefs.setInt("dicetheme", 3);
    ObjectRef early = created(instantiate("d10"));
    ASSERT_EQ(dieOf(early).overrideskin, "3");
    prefs.setInt("dicetheme", 8);
    // At creation the die stored "3" as its own theme, so this second pass finds a theme in the
    // field and does not look to the new global 8.
    dieOf(early).setdieskin();
    EXPECT_EQ(dieOf(early).overrideskin, "3");
    EXPECT_TRUE(wearsTheme(early, 3));

    ObjectRef late = created(instantiate("d10"));
    EXPECT_EQ(dieOf(late).overrideskin, "8");
    EXPECT_TRUE(wearsTheme(late, 8));
}

// ---------------- the theme cache ----------------

// Counts what the die asks the image backend to decode.
class CountingCodec : public ImageCodec {
public:
    explicit CountingCodec(std::unique_ptr<ImageCodec> real) : real_(std::move(real)) {}
    std::optional<Image> decode(std::span<const std::uint8_t> bytes) override {
        // Counted before the call, so an attempt that fails to decode counts as well.
        ++decodes;
        return real_->decode(bytes);
    }
    int decodes = 0;

private:
    std::unique_ptr<ImageCodec> real_;
};

class ThemeCache : public DieAppearance {
protected:
    // The test framework constructs the fixture before it calls SetUp, so the counting codec is in
    // place before any set-up work runs. The raw pointer is taken before the move, because
    // counting is null afterwards; images owns the codec, and codec only observes it.
    ThemeCache() {
        auto counting = std::make_unique<CountingCodec>(std::move(images));
        codec = counting.get();
        images = std::move(counting);
    }
    // Decodes made while a die wearing `theme` is created.
    int decodesForDie(const std::string& theme) {
        const int before = codec->decodes;
        ObjectRef die = instantiate("d6");
        dieOf(die).overrideskin = theme;
        created(die);
        // The difference has to be taken before wearsTheme, which decodes six images itself. If
        // the counter stands at 0, a first die brings it to 6 and the check to 12; the next call
        // starts from 12 and reports 0 when the die needed no decoding.
        const int decodes = codec->decodes - before;
        EXPECT_TRUE(wearsTheme(die, std::stoi(theme))) << "theme " << theme;  // decodes on its own
        return decodes;
    }
    CountingCodec* codec = nullptr;
};

TEST_F(ThemeCache, AThemeIsDecodedOnceForEveryDieThatWearsIt) {
    EXPECT_EQ(decodesForDie("5"), 6);
    EXPECT_EQ(decodesForDie("5"), 0) << "the second die wears the decoded images";
    EXPECT_EQ(decodesForDie("6"), 6) << "another theme is decoded on its first use";
    // Returning to 5 after 6, and then to 6 again, shows that the cache holds both themes and not
    // just the latest one.
    EXPECT_EQ(decodesForDie("5"), 0);
    EXPECT_EQ(decodesForDie("6"), 0);
}

// ---------------- malformed theme files ----------------

class MalformedTheme : public DieAppearance {
protected:
    // The log sink is cleared and the scene pointed back at the fixture's resources before the
    // members go, because a test that stops early may leave both referring to objects about to be
    // destroyed. The error_code form of remove_all reports a failure without throwing.
    void TearDown() override {
        log::setSink({});
        scene.setResources(&resources);
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    // A copy of the packaged resources with themes/2 replaced, installed in the scene.
    void useResourcesWithTheme2(const std::string& content) {
        // The process id keeps test processes running side by side apart, and the counter gives
        // each case of one test a new directory.
        dir = std::filesystem::temp_directory_path() /
              ("zarmasa_themes_" + std::to_string(::getpid()) + "_" + std::to_string(++copies));
        std::filesystem::remove_all(dir);
        std::filesystem::copy(ZARMASA_DEFAULT_RESOURCES, dir, std::filesystem::copy_options::recursive);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Resources is built on the directory. Binary mode writes the content
        // without converting line ends.
        std::ofstream(dir / "themes" / "2.txt", std::ios::trunc | std::ios::binary) << content;
        copy.emplace(dir);
        table::registerTableMaterials(*copy);
        // The scene receives a pointer into the optional, so copy must not be reset or refilled
        // while the scene still uses it.
        scene.setResources(&*copy);
    }
    // Joins the first n pieces with commas between them and none at the end: n = 3 gives three
    // pieces and two commas. It reads the fixture's own resources, not the altered copy, and n
    // must not exceed the number of pieces in the file.
    std::string firstPieces(int n) {
        const std::string file = *resources.text("themes/2");
        std::vector<std::string> pieces = split(file, ',');
        std::string out;
        for (int i = 0; i < n; ++i) out += (i ? "," : "") + pieces[static_cast<std::size_t>(i)];
        return out;
    }

    std::filesystem::path dir;
    std::optional<Resources> copy;
    int copies = 0;
};

TEST_F(MalformedTheme, LeavesTheTemplateMaterialAndLogsOneLineNamingTheFile) {
    struct Case {
        const char* what;
        std::string content;
    };
    // Pieces that once crashed the decoder, hung the face copy or asked for gigabytes.
    auto withThirdPiece = [&](const Bytes& piece) {
        // Starts from six good pieces and replaces only index 2, so the piece count is right and
        // the failure can come only from the content of the third.
        std::vector<std::string> pieces = split(firstPieces(6), ',');
        pieces[2] = base64(piece);
        std::string out;
        for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? "," : "") + pieces[i];
        return out;
    };
    const std::vector<Case> cases = {
        {"garbage", "this is no theme file at all!"},
        {"three pieces", firstPieces(3)},
        {"six pieces, one not base64", firstPieces(5) + ",@@@@"},
        {"empty", ""},
        {"an XPM piece", withThirdPiece(tinyXpm())},
        {"an XCF piece declaring 34603060 x 17", withThirdPiece(hugeXcf())},
        {"a 200000 x 1 PNG piece", withThirdPiece(greyPng(200000, 1))},
    };
    for (const Case& c : cases) {
        useResourcesWithTheme2(c.content);
        std::vector<std::string> lines;
        // The sink captures lines by reference, and lines lives for one round of the loop; it is
        // therefore cleared again right after the creation. Messages below warn are ignored.
        log::setSink([&](log::Level level, std::string_view line) {
            if (level >= log::Level::warn) lines.emplace_back(line);
        });
        ObjectRef die = instantiate("d6");
        dieOf(die).overrideskin = "2";
        created(die);
        log::setSink({});
        // The expected material is looked up in copy, the set the scene uses at this moment; the
        // fixture's own resources have a separate material object at another address.
        EXPECT_EQ(materialOf(die), copy->material("Material/dice_metal").get()) << c.what;
        int naming = 0;
        // The comparison adds 0 or 1, so a line counts once however often it mentions the file.
        for (const std::string& line : lines) naming += line.find("themes/2") != std::string::npos;
        // The image codec may add its own line about the bytes; the die's names the file.
        EXPECT_EQ(naming, 1) << c.what;
        frames(3);  // the die lives on
        EXPECT_TRUE(die) << c.what;
        // The order matters: the die goes first and a frame lets its removal finish, then the
        // scene returns to the permanent resources, and only then is the copy destroyed. Resetting
        // it earlier would leave the scene pointing at a destroyed object.
        scene.destroy(die);
        frames(1);
        scene.setResources(&resources);
        copy.reset();
    }
}

// ---------------- text colour and label ----------------

TEST_F(DieAppearance, TheCommonTextColourIsTakenOnce) {
    prefs.setFloat("r_public_text_color", 0.2f);
    prefs.setFloat("g_public_text_color", 0.4f);
    prefs.setFloat("b_public_text_color", 0.6f);
    ObjectRef die = instantiate("d8");
    // A protected child keeps its own colour.
    ObjectRef koruma = scene.create("koruma", die);
    koruma->add<TextRenderer>().color = Colour(1, 0, 0, 1);
    created(die);
    // There are preferences for red, green and blue only; alpha comes out as 1.
    const Colour common(0.2f, 0.4f, 0.6f, 1);
    EXPECT_EQ(dieOf(die).textcolor, common);
    int coloured = 0;
    for (const ObjectRef& child : die->children()) {
        const TextRenderer* t = child->get<TextRenderer>();
        ASSERT_NE(t, nullptr) << child->name;
        if (child->name == "koruma") {
            EXPECT_EQ(t->color, Colour(1, 0, 0, 1));
        } else {
            EXPECT_EQ(t->color, common) << child->name;
            ++coloured;
        }
    }
    EXPECT_EQ(coloured, 9) << "the value display and the eight face texts";

    // The die keeps its copy; dice made afterwards take the new common colour.
    prefs.setFloat("r_public_text_color", 0.9f);
    // The die now has a text colour of its own, so running the colouring again must not pick up
    // the new red.
    dieOf(die).settextcolorandlabel();
    EXPECT_EQ(dieOf(die).textcolor, common);
    EXPECT_EQ(die->child(1)->get<TextRenderer>()->color, common);
    ObjectRef later = created(instantiate("d8"));
    // Only red was changed, so green and blue still come from the values set at the start.
    EXPECT_EQ(dieOf(later).textcolor, Colour(0.9f, 0.4f, 0.6f, 1));
}

TEST_F(DieAppearance, AnExplicitTextColourIsUsedAsItIs) {
    prefs.setFloat("r_public_text_color", 0.9f);
    // The alpha of 0.5 shows that the colour is taken over whole, and the red preference above
    // would give the die away if it mixed in the common colour.
    const Colour own(0.1f, 0.7f, 0.3f, 0.5f);
    ObjectRef die = instantiate("d6");
    dieOf(die).textcolor = own;
    created(die);
    EXPECT_EQ(dieOf(die).textcolor, own);
    EXPECT_EQ(die->child(0)->get<TextRenderer>()->color, own);
    EXPECT_EQ(die->child(3)->get<TextRenderer>()->color, own);
}

TEST_F(DieAppearance, LabelShowsOnTheDieButThePassiveCopyKeepsItsLabelText) {
    // The label text is the first child of the die's first child.
    auto labelText = [](ObjectRef die) { return die->child(0)->child(0)->get<TextRenderer>(); };
    prefs.setInt("r_background_color", 40);  // shadows on: the passive copy still gets none

    ObjectRef die = instantiate("d20");
    dieOf(die).label = "Goblin";
    created(die);
    EXPECT_EQ(labelText(die)->text, "Goblin");

    ObjectRef copy = instantiate("d20");
    dieOf(copy).pasif = true;
    dieOf(copy).label = "Orc";
    dieOf(copy).textcolor = Colour(1, 1, 1, 1);
    // Written before creation, so that copying "Orc" into the text during the creation work would
    // overwrite it and be noticed.
    labelText(copy)->text = "shown by the edit card";
    created(copy);
    EXPECT_EQ(labelText(copy)->text, "shown by the edit card");
    EXPECT_EQ(copy->child(0)->get<TextRenderer>()->color, Colour(1, 1, 1, 1));
    EXPECT_EQ(copy->child(5)->get<TextRenderer>()->color, Colour(1, 1, 1, 1));
    // The test sets no theme at all, and the copy ends up with theme 1.
    EXPECT_TRUE(wearsTheme(copy, 1)) << "the copy still wears its skin";
    EXPECT_FALSE(dieOf(copy).golge);
    EXPECT_FALSE(dieOf(copy).golgecontrol);
}

// ---------------- shadows ----------------

class DieShadow : public DieAppearance {
protected:
    // Called before a die is created, since the die decides during its creation whether to make a
    // shadow.
    void useBackground(int r, int g, int b) {
        prefs.setInt("r_background_color", r);
        prefs.setInt("g_background_color", g);
        prefs.setInt("b_background_color", b);
    }
    // A die that stays where it is put, as if held.
    ObjectRef heldDie() {
        ObjectRef die = created(instantiate("d6"));
        // A kinematic body is not moved by gravity or contacts, so a position set by a test still
        // holds after frames have run.
        die->get<RigidBody>()->isKinematic = true;
        return die;
    }
};

TEST_F(DieShadow, BlackBackgroundCastsNoShadow) {
    ObjectRef die = created(instantiate("d6"));
    frames(2);
    EXPECT_FALSE(dieOf(die).golge);
    EXPECT_FALSE(dieOf(die).golgecontrol);
    EXPECT_TRUE(scene.findComponents<table::golge>(true).empty());
}

TEST_F(DieShadow, AnyNonBlackBackgroundCastsAShadowFromTheTemplate) {
    // One mixed colour, then each channel alone: a single channel above 0 is enough, even at 1 out
    // of 255.
    const int backgrounds[][3] = {{38, 84, 62}, {1, 0, 0}, {0, 1, 0}, {0, 0, 255}};
    for (const auto& [r, g, b] : backgrounds) {
        useBackground(r, g, b);
        ObjectRef die = created(instantiate("d6"));
        ObjectRef shadow = dieOf(die).golge;
        ASSERT_TRUE(shadow) << r << "," << g << "," << b;
        EXPECT_TRUE(dieOf(die).golgecontrol);
        // rfind with start 0 can match only at the beginning, so this tests for a prefix and
        // allows the instance's name to carry a suffix.
        EXPECT_EQ(shadow->name.rfind("golge", 0), 0u) << shadow->name;
        const table::golge* component = shadow->get<table::golge>();
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->go, die);
        EXPECT_NEAR(shadow->position().y, -0.183f, 1e-5f);
        // Removed before the next background, so that each round looks at one die and its shadow.
        scene.destroy(die);
        frames(1);
    }
}

TEST_F(DieShadow, FollowsTheDieAndGrowsWithItsHeight) {
    useBackground(38, 84, 62);
    ObjectRef die = heldDie();
    ObjectRef shadow = dieOf(die).golge;
    ASSERT_TRUE(shadow);
    const glm::vec3 first = shadow->localScale();  // the template's, before the shadow first follows
    EXPECT_EQ(first, glm::vec3(0.026f));
    frames(1);  // the global dice scale reaches the die

    auto placeAndStep = [&](glm::vec3 p) {
        die->setPosition(p);
        // The shadow follows in its own update, so its place and scale are read only after a frame
        // has passed.
        frames(1);
        return shadow->localScale().x;
    };
    const glm::vec3 low(0.3f, -0.1f, -0.2f);
    const float lowScale = placeAndStep(low);
    EXPECT_NEAR(shadow->position().x, 0.3f, 1e-5f);
    EXPECT_NEAR(shadow->position().z, -0.2f, 1e-5f);
    EXPECT_NEAR(shadow->position().y, -0.183f, 1e-5f) << "the shadow keeps its own height";
    const float dieScale = die->localScale().x;
    const float gap = die->position().y - shadow->position().y;
    // With the die at -0.1 and the shadow at -0.183 the gap is 0.083, and 0.026 x (0.083 +
    // 0.8753184) is about 0.0249, then times ten times the die's scale. At height 1.0 the gap is
    // 1.183 and the sum about 2.058 instead of 0.958. That is roughly 2.15 times as large, well
    // past the factor of 1.5 asked for below.
    EXPECT_NEAR(lowScale, first.x * (gap + 0.8753184f) * dieScale * 10, 1e-5f);

    const float highScale = placeAndStep({-0.4f, 1.0f, 0.5f});
    EXPECT_NEAR(shadow->position().x, -0.4f, 1e-5f);
    EXPECT_NEAR(shadow->position().z, 0.5f, 1e-5f);
    EXPECT_GT(highScale, lowScale * 1.5f) << "held high, the shadow is larger";
    EXPECT_EQ(shadow->localScale().x, shadow->localScale().z);
}

TEST_F(DieShadow, DeletedOrDestroyedWithItsDie) {
    useBackground(38, 84, 62);
    ObjectRef die = heldDie();
    ObjectRef shadow = dieOf(die).golge;
    ASSERT_TRUE(shadow);
    dieOf(die).deletegolge();
    // Deletion takes effect by the end of a frame; the handle then tests false, so no dangling
    // reference is read.
    frames(1);
    EXPECT_FALSE(shadow);
    EXPECT_FALSE(dieOf(die).golgecontrol);
    dieOf(die).deletegolge();  // nothing left to delete
    frames(1);

    dieOf(die).creategolge();
    // The handle has to be fetched again: the old one belonged to the deleted shadow and does not
    // come back to life with the new one.
    shadow = dieOf(die).golge;
    ASSERT_TRUE(shadow);
    scene.destroy(die);
    frames(1);
    EXPECT_FALSE(die);
    EXPECT_FALSE(shadow) << "the shadow goes with its die";
    EXPECT_TRUE(scene.findComponents<table::golge>(true).empty());
}

TEST_F(DieShadow, AShadowWhoseDieIsGoneRemovesItself) {
    useBackground(38, 84, 62);
    // Made straight from the template, without a die to set its go field.
    ObjectRef shadow = scene.instantiate(TemplateRef{"prefabs/golge"}, {0, -0.183f, 0});
    scene.flushCreations();
    // It still exists after its creation work; the removal happens in the frame that follows.
    ASSERT_TRUE(shadow);
    frames(1);
    EXPECT_FALSE(shadow) << "a shadow without a die destroys itself";
}

}  // namespace
}  // namespace zr::testing
