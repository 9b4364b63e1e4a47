// Every theme skin on a d6 and a d20 at rest, drawn on the real main scene by
// the table camera over a felt-green table with shadows. The sheet is written
// to the build directory (and to $ZARMASA_DOCS_DIR/themes.png when set) for a
// look; a few pixels are checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/content.h"
#include "table/table.h"
#include "platform/core/resources.h"
#include "platform/gl/screenshot.h"
#include "platform/media/image_sdl.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "render_fixture.h"
#include "table/contract.h"
#include "table/dice_shapes.h"
#include "table/dice_templates.h"
#include "table/die.h"

using namespace zr;
using namespace zr::test;

namespace {

constexpr int kThemes = 14;
constexpr int kColumns = 7;
constexpr int kRows = 2;
constexpr int kSheetWidth = 1920;
constexpr int kSheetHeight = 640;
constexpr float kCellWorldWidth = 0.9f;  // world units per column: a d6 and a d20 at the default dice scale
constexpr float kFloor = -0.2f;          // the main scene's table surface
const int kFelt[3] = {38, 84, 62};

struct Cell {
    int theme = 0;
    ObjectRef d6, d20;
    glm::vec3 centre{0};  // on the table
};

class ThemeSheet : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (HasFatalFailure()) return;
        prefs.set(table::keys::rBackground, kFelt[0]);
        prefs.set(table::keys::gBackground, kFelt[1]);
        prefs.set(table::keys::bBackground, kFelt[2]);
        // The camera's half height (its orthographic size) that fits seven cells across.
        const float aspect = static_cast<float>(kSheetWidth) / kSheetHeight;
        prefs.set(table::keys::scalemultiplier, kColumns * kCellWorldWidth / aspect / 2);
        scene.setPrefs(&prefs);
        scene.setResources(&resources);
        scene.setImages(codec.get());
        scene.screen() = Screen{kSheetWidth, kSheetHeight, 96};
        scene.random().seed(99);
        app::registerContent(scene);
        scene.loadScene(std::string(table::kMainScene));
        camera = scene.find("Main Camera");  // the table camera replaces the fixture's
        ASSERT_TRUE(camera && camera->get<Camera>());
        // The corner button groups float over the table; the sheet shows only the dice.
        for (auto name : {table::names::plusgroup, table::names::tarot, table::names::deger})
            if (ObjectRef group = scene.find(name)) group->setActive(false);
        step(1);
    }

    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            scene.step(1.0f / 60);
            scene.input().endFrame();
        }
    }

    // A die of `kind` wearing `theme`, at rest with `value` up, turned `yaw` degrees
    // about the vertical and tipped `tilt` degrees so its sides show from above.
    ObjectRef placeDie(const std::string& kind, int theme, const std::string& value, glm::vec2 at, float yaw,
                       float tilt) {
        ObjectRef die = scene.instantiate(TemplateRef{table::templatePathFor(kind)}, {at.x, 1, at.y});
        die->tag = "zardegeri";
        auto* zar = die->get<table::publiczarscrpit>();
        zar->overrideskin = std::to_string(theme);
        // The two dark skins are made for light digits.
        if (theme == 5 || theme == 12) zar->textcolor = Colour(0.96f, 0.94f, 0.88f, 1);
        scene.flushCreations();
        die->get<RigidBody>()->isKinematic = true;

        const table::DieShape shape = table::shapeOf(kind);  // as the template is built
        const glm::quat rest = table::restingRotationFor(shape, value);
        const glm::quat turn = glm::angleAxis(glm::radians(tilt), glm::normalize(glm::vec3(1, 0, -0.6f))) *
                               glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        const glm::quat q = turn * rest;
        // Lowest corner on the table, at the scale the die takes on its first frame.
        const float scale = table::globalDiceScale(scene);
        float low = 0;
        for (const glm::vec3& p : shape.hull) low = std::min(low, (q * (p * scale)).y);
        die->setRotation(q);
        die->setPosition({at.x, kFloor - low + 0.001f, at.y});
        return die;
    }

    void addLabel(const std::string& text, glm::vec3 at) {
        ObjectRef o = scene.create("themelabel " + text);
        o->setPosition(at);
        o->setRotation(quatFromEuler({90, 0, 0}));
        auto& t = o->add<TextRenderer>();
        t.text = text;
        t.size = 0.075f;
        t.bold = true;
        t.color = Colour(0.95f, 0.92f, 0.82f, 1);
    }

    std::vector<Cell> layOutSheet() {
        const Camera& c = *scene.mainCamera();
        const float halfHeight = c.orthographicSize, halfWidth = halfHeight * c.aspect();
        const float cellW = 2 * halfWidth / kColumns, cellH = 2 * halfHeight / kRows;
        std::vector<Cell> cells;
        for (int theme = 1; theme <= kThemes; ++theme) {
            const int col = (theme - 1) % kColumns, row = (theme - 1) / kColumns;
            Cell cell;
            cell.theme = theme;
            cell.centre = {-halfWidth + (col + 0.5f) * cellW, kFloor, halfHeight - (row + 0.5f) * cellH};
            const glm::vec2 dice(cell.centre.x, cell.centre.z + 0.1f * cellH);
            const std::string d6Value = std::to_string((theme - 1) % 6 + 1);
            const std::string d20Value = std::to_string(21 - theme);
            // Turned a little each, so the upward numbers still read nearly upright.
            const float d6Yaw = static_cast<float>(theme * 11 % 31 - 15);
            const float d20Yaw = static_cast<float>(12 - theme * 7 % 25);
            cell.d6 = placeDie("d6", theme, d6Value, dice - glm::vec2(0.22f * cellW, 0), d6Yaw, 24);
            cell.d20 = placeDie("d20", theme, d20Value, dice + glm::vec2(0.22f * cellW, 0), d20Yaw, 10);
            addLabel(std::to_string(theme), {cell.centre.x, kFloor + 0.01f, cell.centre.z - 0.26f * cellH});
            cells.push_back(cell);
        }
        // Frames for the dice to take the global scale and for the shadows to slide under them.
        step(3);
        // The value displays would repeat the numbers beside the dice.
        for (const Cell& cell : cells)
            for (ObjectRef die : {cell.d6, cell.d20}) die->child(0)->setActive(false);
        return cells;
    }

    static void save(const Image& sheet, const std::filesystem::path& file) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        EXPECT_TRUE(savePng(sheet, file)) << file;
    }

    Prefs prefs = Prefs::inMemory();
    Resources resources{ZARMASA_DEFAULT_RESOURCES};
    std::unique_ptr<ImageCodec> codec = makeSdlImageCodec();
};

TEST_F(ThemeSheet, EveryThemeOnAD6AndAD20) {
    const std::vector<Cell> cells = layOutSheet();
    for (const Cell& cell : cells) {
        for (ObjectRef die : {cell.d6, cell.d20}) {
            ASSERT_TRUE(die);
            const Material* m = die->get<MeshRenderer>()->sharedMaterial();
            ASSERT_TRUE(m && m->shading == Shading::DiceTheme && m->cube("_cube")) << "theme " << cell.theme;
            ASSERT_TRUE(die->get<table::publiczarscrpit>()->golge) << "a shadow on the felt";
        }
    }
    const Image sheet = render();
    ASSERT_EQ(sheet.width, kSheetWidth);
    ASSERT_EQ(sheet.height, kSheetHeight);
    save(sheet, std::filesystem::path(ZARMASA_BINARY_DIR) / "theme_sheet.png");
    if (const char* docs = std::getenv("ZARMASA_DOCS_DIR"); docs && *docs)
        save(sheet, std::filesystem::path(docs) / "themes.png");

    const Rgb felt{kFelt[0] / 255.0f, kFelt[1] / 255.0f, kFelt[2] / 255.0f};
    // Gaps: the corners of every cell show the bare table.
    const Camera& c = *scene.mainCamera();
    const float halfHeight = c.orthographicSize, halfWidth = halfHeight * c.aspect();
    const float cellW = 2 * halfWidth / kColumns, cellH = 2 * halfHeight / kRows;
    for (const Cell& cell : cells) {
        const glm::vec3 gap = cell.centre + glm::vec3(-0.45f * cellW, 0, 0.45f * cellH);
        EXPECT_LT(distance(pixelOf(sheet, gap), felt), 0.02f) << "theme " << cell.theme << " corner shows "
                                                               << describe(pixelOf(sheet, gap));
        for (ObjectRef die : {cell.d6, cell.d20}) {
            const Rgb centre = pixelOf(sheet, die->position());
            EXPECT_GT(distance(centre, felt), 0.1f) << "theme " << cell.theme << " " << die->name << " "
                                                    << describe(centre);
        }
        // Just beyond the d20's outline (circumradius 0.087 at scale 1) its shadow darkens the felt.
        const float out = 0.095f * table::globalDiceScale(scene);
        float green = 0;
        for (glm::vec3 d : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)})
            green += pixelOf(sheet, cell.d20->position() + d * out).g / 4;
        EXPECT_LT(green, felt.g - 0.01f) << "theme " << cell.theme << ": no shadow shows around the d20";
    }
}

}  // namespace
