// Every panel in every offered language, measured with the real font: no
// interface text needs more room than its box gives at the smallest size it
// may shrink to, and no text box reaches outside its panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/text.h"
#include "platform/media/font_ttf.h"
#include "platform/ui/painter.h"
#include "platform/ui/widgets.h"
#include "sets/set_panel.h"
#include "table/spawning.h"
#include "table/keys.h"
#include "table/panel_opener.h"
#include "tests/table/table_fixture.h"

namespace zr::testing {
namespace {

class TextsFit : public TableFixture {
protected:
    void SetUp() override {
        font = makeTtfFontBackend(findDejaVuSans());
        scene.setFont(font.get());
        TableFixture::SetUp();
    }
    void TearDown() override { scene.setFont(nullptr); }

    bool inside(const GameObject* o, const GameObject* root) const {
        for (ObjectRef r = o ? o->ref() : ObjectRef(); r; r = r->parent())
            if (r.get() == root) return true;
        return false;
    }

    // Checks every text of the open panel under `root` against its box and the panel.
    void checkPanel(ObjectRef root, const std::string& what) {
        ASSERT_TRUE(root) << what;
        const std::vector<UiNode> nodes = collectUiNodes(scene);
        // The panel is the title's parent; the title is the first text of the tree.
        const GameObject* panelObject = nullptr;
        for (const UiNode& n : nodes)
            if (!panelObject && n.object->get<UiText>() && inside(n.object, root.get()))
                panelObject = n.object->parent().get();
        UiRect panel{};
        for (const UiNode& n : nodes)
            if (n.object == panelObject) panel = n.rect;
        ASSERT_GT(panel.w, 0) << what;
        int texts = 0;
        for (const UiNode& n : nodes) {
            auto* t = n.object->get<UiText>();
            if (!t || t->text.empty() || !inside(n.object, root.get())) continue;
            ++texts;
            const std::string where = what + ": '" + t->text + "'";
            const float size = t->fittedFontSize(*font, {n.rect.w, n.rect.h});
            const auto lines = wrapText(*font, t->text, size, n.rect.w, t->wrap);
            for (const std::string& line : lines) EXPECT_LE(measureText(*font, line, size), n.rect.w + 0.5f) << where;
            // Wrapping may cut a word too long for its line: that counts as not fitting.
            for (const std::string& word : split(t->text, ' '))
                EXPECT_LE(measureText(*font, word, size), n.rect.w + 0.5f) << where << " cuts '" << word << "'";
            if (t->wrap || lines.size() > 1) {
                EXPECT_LE(static_cast<float>(lines.size()) * size * t->lineSpacing, n.rect.h + 0.5f) << where;
            }
            EXPECT_GE(n.rect.x, panel.x - 0.5f) << where;
            EXPECT_LE(n.rect.x + n.rect.w, panel.x + panel.w + 0.5f) << where;
            EXPECT_GE(n.rect.y, panel.y - 0.5f) << where;
            EXPECT_LE(n.rect.y + n.rect.h, panel.y + panel.h + 0.5f) << where;
        }
        EXPECT_GT(texts, 2) << what;
    }

    ObjectRef open(std::string_view button) {
        ObjectRef b = scene.find(button);
        ObjectRef panel = b ? b->get<table::infobuttonscript>()->run(true) : ObjectRef();
        frames(2);
        return panel;
    }

    // The panel opened last (panels and dialogs alike hold the modal lock).
    ObjectRef newest() const {
        const auto panels = scene.findAllWithTag(table::tags::froze);
        return panels.empty() ? ObjectRef() : panels.back();
    }
    void closeAll() {
        table::panelSweep(scene);
        frames(1);
    }

    std::unique_ptr<FontBackend> font;
};

TEST_F(TextsFit, EveryPanelInEveryLanguage) {
    ASSERT_FALSE(findDejaVuSans().empty());
    for (std::string_view language : table::kOfferedLanguages) {
        prefs.set(table::keys::language, language);
        for (const Screen& screen : {Screen{1280, 720, 96}, Screen{720, 1280, 96}}) {
            scene.screen() = screen;
            const std::string what = std::string(language) + " " + std::to_string(screen.width) + "x" +
                                     std::to_string(screen.height);
            for (std::string_view button : {"info", "settings", "sets"}) {
                checkPanel(open(button), what + " " + std::string(button));
                closeAll();
            }
            open("settings");
            scene.find("resall")->get<UiButton>()->onClick();
            frames(2);
            checkPanel(newest(), what + " reset confirmation");
            closeAll();
            open("sets");
            scene.findComponent<sets::dicesets_additem>()->AddDicesetMenu();
            frames(2);
            checkPanel(newest(), what + " set name");
            closeAll();
            for (auto* spawner : scene.findComponents<table::createdice>(true))
                if (spawner->gameObject().name == table::names::customDieButton)
                    spawner->creator(false, "", "", "", "", {0, 0, 0, 0}, {0, 1, 0, 1});
            frames(2);
            checkPanel(newest(), what + " custom die");
            closeAll();
        }
    }
}

}  // namespace
}  // namespace zr::testing
