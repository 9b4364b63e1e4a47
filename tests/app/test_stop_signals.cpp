// A run stopped by SIGTERM, SIGHUP or SIGINT saves the preferences and ends
// cleanly: the real App in a child process, the real store file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/runner.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;

namespace zr {
namespace {

// Changes a preference every frame, so the last change is never older than a frame.
class Ticker : public Cloneable<Ticker> {
public:
    void onFrame() override { scene().prefs().setInt("ticks", ++ticks_); }

private:
    int ticks_ = 0;
};

void tickerScene(Scene& scene) {
    scene.registerSceneBuilder("main", [](Scene& s) { s.create("ticker")->add<Ticker>(); });
}

struct Stopped {
    int status = 0;
    int lastTick = -1;  // what the child held in memory when it ended
    int savedWhileRunning = 0;
};

Stopped runAndSignal(const fs::path& store, int signal) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        app::Options options;
        options.headless = true;
        options.frames = 1'000'000'000;
        options.prefs = store;
        app::App app(options, tickerScene);
        const int code = app.run();
        const int last = app.prefs() ? app.prefs()->getInt("ticks") : -1;
        if (write(channel[1], &last, sizeof last) != sizeof last) _exit(99);
        _exit(code);
    }
    close(channel[1]);
    // Let it start and run a while, long enough for some debounced saves too.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Stopped stopped;
    stopped.savedWhileRunning = Prefs(store).getInt("ticks");
    kill(child, signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waitpid(child, &stopped.status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &stopped.status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (read(channel[0], &stopped.lastTick, sizeof stopped.lastTick) != sizeof stopped.lastTick) stopped.lastTick = -1;
    close(channel[0]);
    return stopped;
}

// Changes are saved shortly after they are made, and a stop signal saves the last ones.
TEST(StopSignals, SaveTheLastChangeAndEndCleanly) {
    const fs::path dir = fs::temp_directory_path() / ("zarmasa-signals-" + std::to_string(getpid()));
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(dir);
        const Stopped stopped = runAndSignal(dir / "prefs.sqlite3", signal);
        ASSERT_TRUE(WIFEXITED(stopped.status)) << "status " << stopped.status;
        EXPECT_EQ(WEXITSTATUS(stopped.status), app::kExitOk);
        EXPECT_GT(stopped.savedWhileRunning, 0) << "nothing saved while the run went on";
        ASSERT_GT(stopped.lastTick, stopped.savedWhileRunning);
        EXPECT_EQ(Prefs(dir / "prefs.sqlite3").getInt("ticks"), stopped.lastTick);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zr
