// A theme file and its images, read the way a die puts on its skin: the
// input is the whole theme file, and a die is spawned to wear it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/table_world.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/quiet_log.h"
#include "platform/media/image_sdl.h"

namespace {

// A resource folder of its own holding one theme, the fuzzed file.
class ThemeWorld {
public:
    ThemeWorld() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zarmasa-fuzz-theme-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ / "themes");
        world_ = std::make_unique<zr::app::TableWorld>(root_);
        world_->load(codec_.get());
    }
    ~ThemeWorld() {
        world_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ThemeWorld(const ThemeWorld&) = delete;
    ThemeWorld& operator=(const ThemeWorld&) = delete;

    void wear(std::string_view theme) {
        std::ofstream(root_ / "themes" / "1.txt", std::ios::binary | std::ios::trunc)
            .write(theme.data(), std::streamsize(theme.size()));
        const zr::ObjectRef die = world_->spawn("d6");
        world_->frames(1);
        ZR_FUZZ_CHECK(bool(die));
        world_->scene.destroy(die);
        world_->frames(1);
    }

private:
    std::filesystem::path root_;
    std::unique_ptr<zr::ImageCodec> codec_ = zr::makeSdlImageCodec();
    std::unique_ptr<zr::app::TableWorld> world_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zr::fuzz::countLogLines();
    static ThemeWorld world;
    world.wear(zr::fuzz::asText(data, size));
    return 0;
}
