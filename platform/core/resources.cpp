#include "platform/core/resources.h"

#include "platform/core/backends.h"
#include "platform/core/log.h"

namespace zr {

Resources::Resources(std::filesystem::path root) : files_(std::move(root)) {}

std::optional<std::string> Resources::text(std::string_view path) { return files_.text(path); }
std::optional<std::vector<std::uint8_t>> Resources::bytes(std::string_view path) { return files_.bytes(path); }
bool Resources::exists(std::string_view path) const { return files_.exists(path); }
int Resources::count(std::string_view folder) const { return files_.count(folder); }

TexturePtr Resources::texture(std::string_view path, ImageCodec& codec) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    auto data = files_.bytes(path);
    if (!data) return nullptr;
    auto image = codec.decode(*data);
    if (!image) {
        log::warn("cannot decode texture: " + std::string(path));
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(std::move(*image));
    textures_.emplace(std::string(path), tex);
    return tex;
}

std::vector<TexturePtr> Resources::textures(std::string_view folder, ImageCodec& codec) {
    std::vector<TexturePtr> out;
    // Only images: a deck folder also holds its card data.
    for (const std::string& p : files_.list(folder, {".png", ".jpg", ".jpeg"}))
        if (auto t = texture(p, codec)) out.push_back(std::move(t));
    return out;
}

std::vector<AudioClipPtr> Resources::clips(std::string_view folder) {
    if (auto it = clips_.find(folder); it != clips_.end()) return it->second;
    std::vector<AudioClipPtr> out;
    for (const std::string& p : files_.list(folder, {".wav", ".ogg"})) {
        auto data = files_.bytes(p);
        if (!data) continue;
        auto clip = std::make_shared<AudioClip>();
        clip->name = p;
        clip->bytes = std::move(*data);
        out.push_back(std::move(clip));
    }
    clips_.emplace(std::string(folder), out);
    return out;
}

void Resources::registerMaterial(std::string path, MaterialPtr material) { materials_[std::move(path)] = std::move(material); }

MaterialPtr Resources::material(std::string_view path) {
    if (auto it = materials_.find(path); it != materials_.end()) return it->second;
    log::warn("material not found: " + std::string(path));
    return nullptr;
}

}  // namespace zr
