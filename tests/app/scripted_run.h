// Runs a script through the real app, headless, over the packaged resources,
// and hands the scene as the last command left it to a check.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/runner.h"
#include "platform/core/scene.h"

namespace zr::testing {

// The script is written to dir/script.txt; the store is dir/prefs.sqlite3, kept between runs.
inline void runScript(const std::filesystem::path& dir, const std::string& script,
                      const std::function<void(Scene&)>& check, unsigned seed = 3) {
    const std::filesystem::path file = dir / "script.txt";
    std::ofstream(file) << script;
    app::Options options;
    options.headless = true;
    options.script = file;
    options.prefs = dir / "prefs.sqlite3";
    options.resources = ZARMASA_DEFAULT_RESOURCES;
    options.seed = seed;
    app::App app(options);
    ASSERT_TRUE(app.start());
    while (app.frame()) {
    }
    check(app.scene());
    EXPECT_EQ(app.finish(), app::kExitOk);
}

}  // namespace zr::testing
