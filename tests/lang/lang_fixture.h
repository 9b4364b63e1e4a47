// A small scene for the language components: in-memory preferences, a
// resource folder of its own holding the language file under test, a Canvas,
// the object "dil", and a "settings" button whose panel holds a marked title
// and the language dropdown.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../env_override.h"
#include "lang/lang.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/builders.h"
#include "table/contract.h"
#include "table/keys.h"
#include "table/panel_opener.h"

namespace zr::testing {

// The device's locale for a scope: LC_ALL and LC_MESSAGES cleared, LANG set.
struct DeviceLocale {
    explicit DeviceLocale(const char* lang) : lang_("LANG", lang) {}
    EnvOverride all_{"LC_ALL", nullptr};
    EnvOverride messages_{"LC_MESSAGES", nullptr};
    EnvOverride lang_;
};

// The language file most tests use: two languages with their own element, one
// offered language with a leading blank and an empty piece.
inline constexpr const char* kTestLanguageFile = R"(<?xml version="1.0" encoding="utf-8"?>
<aaDil>
  <languages langs="english, turkish,,german"/>
  <english>
    <group>
      <string name="@title">Settings</string>
      <string name="@ok">OK</string>
      <string name="@dup">first</string>
      <string name="@dup">second</string>
      <string name="@nested"><b>Bold</b> <i>and</i> plain</string>
      <string>no name, ignored</string>
      <string name="plain">an entry for a text that is not marked</string>
      <string name="@hint">Type here</string>
      <string name="@choice">Choice</string>
    </group>
  </english>
  <german>
    <deeper><deepest><string name="@title">Einstellungen</string></deepest></deeper>
    <string name="@ok">OK</string>
    <string name="@hint">Hier tippen</string>
  </german>
  <turkish>
    <string name="@title">Ayarlar</string>
    <string name="@ok">Tamam</string>
  </turkish>
  <german><string name="@title">a second german element never counts</string></german>
</aaDil>
)";

class LangFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        std::filesystem::create_directories(root);
        writeLanguageFile(kTestLanguageFile);
        scene.setPrefs(&prefs);
        scene.setResources(&resources);
        scene.registerTemplate("panels/settings", [](Scene& s) {
            ObjectRef panel = s.create("settingspanel");
            panel->tag = std::string(table::tags::froze);
            panel->setLayer(kLayerUI);
            ObjectRef title = makeLabel(s, panel, "@title");
            title->name = "Title";
            title->add<lang::aaDilObject>();
            lang::makeLanguageDropdown(s, panel, 200);
            return panel;
        });
        canvas = makeCanvas(scene);
        settingsButton = scene.create(std::string(table::names::settings));
        auto& opener = settingsButton->add<table::infobuttonscript>();
        opener.info = TemplateRef{"panels/settings"};
        opener.infowebgl = TemplateRef{"panels/settings"};
    }

    void TearDown() override { std::filesystem::remove_all(root); }

    void writeLanguageFile(const std::string& xml) { std::ofstream(root / "aaDil.xml") << xml; }

    // The "dil" object as the scene makes it.
    ObjectRef makeDil() {
        ObjectRef dil = scene.create(std::string(lang::kDilObject));
        dil->add<lang::aaDil>();
        scene.flushCreations();
        return dil;
    }

    // A screen-space text with an aaDilObject, created at once.
    ObjectRef makeMarkedLabel(const std::string& text) {
        ObjectRef label = makeLabel(scene, canvas, text);
        label->add<lang::aaDilObject>();
        scene.flushCreations();
        return label;
    }

    ObjectRef openSettings() {
        ObjectRef panel = settingsButton->get<table::infobuttonscript>()->run(false);
        scene.flushCreations();
        return panel;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene.step(kFrame);
            scene.input().endFrame();
        }
    }

    std::string stored() const { return prefs.get(table::keys::language); }

    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("zarmasa-lang-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Prefs prefs = Prefs::inMemory();
    Resources resources{root};
    Scene scene;
    ObjectRef canvas;
    ObjectRef settingsButton;
};

}  // namespace zr::testing
