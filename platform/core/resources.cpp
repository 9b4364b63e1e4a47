/*
 * Resolves resource paths through files_ and turns raw contents into textures, image lists and
 * audio clips. Text, bytes, exists and count go to the file store on each call, while the loaded
 * forms are kept in one map per kind and served from there later. Nothing here removes an entry,
 * so a file that changes after its first successful load keeps its old result. Materials involve
 * no file: registerMaterial() has to run before material() can find one.
 */
#include "platform/core/resources.h"

#include "platform/core/backends.h"
#include "platform/core/base64.h"
#include "platform/core/log.h"
#include "platform/core/text.h"

namespace zr {

Resources::Resources(std::filesystem::path root) : files_(std::move(root)) {}

std::optional<std::string> Resources::text(std::string_view path) { return files_.text(path); }
std::optional<std::vector<std::uint8_t>> Resources::bytes(std::string_view path) { return files_.bytes(path); }
bool Resources::exists(std::string_view path) const { return files_.exists(path); }
int Resources::count(std::string_view folder) const { return files_.count(folder); }

TexturePtr Resources::texture(std::string_view path, ImageCodec& codec) {
    // Failed loads are not stored, so asking again for a bad path reads the file and logs again.
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    auto data = files_.bytes(path);
    if (!data) return nullptr;
    auto image = codec.decode(*data);
    if (!image) {
        log::warn("cannot decode texture: " + std::string(path));
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(std::move(*image));
    // The last path segment becomes the name: "themes/1" gives "1".
    tex->name = std::filesystem::path(std::string(path)).stem().string();
    textures_.emplace(std::string(path), tex);
    return tex;
}

std::vector<TexturePtr> Resources::textures(std::string_view folder, ImageCodec& codec) {
    // An image that fails to load is skipped, so a position in the result need not match the
    // position in the listing.
    std::vector<TexturePtr> out;
    // Only images: a deck folder also holds its card data.
    for (const std::string& p : files_.list(folder, {".png", ".jpg", ".jpeg"}))
        if (auto t = texture(p, codec)) out.push_back(std::move(t));
    return out;
}

namespace {

ImageList decodeImageList(const std::string& file, ImageCodec& codec, int count) {
    ImageList list;
    list.found = true;
    const std::vector<std::string> pieces = split(file, ',');
    // A zero or negative count asks for nothing: the result is then found, empty and without an
    // error.
    const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    // Pieces past the ones asked for are left undecoded.
    for (std::size_t i = 0; i < pieces.size() && list.images.size() < wanted; ++i) {
        auto bytes = decodeBase64(pieces[i]);
        auto image = bytes ? codec.decode(*bytes) : std::nullopt;
        if (!image || image->width <= 0) {
            // Numbered from 1 for the reader. One bad piece empties the whole list, so callers
            // never get a partial set.
            list.error = "piece " + std::to_string(i + 1) + " is not a valid image";
            list.images.clear();
            return list;
        }
        list.images.push_back(std::move(*image));
    }
    // With four pieces and a count of 6 the error reads "holds 4 images, needs 6".
    if (list.images.size() < wanted) {
        list.error = "holds " + std::to_string(list.images.size()) + " images, needs " + std::to_string(wanted);
        list.images.clear();
    }
    return list;
}

}  // namespace

std::shared_ptr<const ImageList> Resources::imageList(std::string_view path, ImageCodec& codec, int count) {
    // The count is part of the key, so asking for 3 and later for 6 images of one path decodes the
    // file twice.
    std::pair<std::string, int> key{std::string(path), count};
    if (auto it = imageLists_.find(key); it != imageLists_.end()) return it->second;
    ImageList list;
    // Asking exists() first keeps text() from logging a missing file; found then stays false with
    // no error set.
    if (files_.exists(path)) {
        if (auto file = files_.text(path)) {
            list = decodeImageList(*file, codec, count);
        } else {
            list.found = true;
            list.error = "cannot be read";
        }
    }
    auto shared = std::make_shared<const ImageList>(std::move(list));
    imageLists_.emplace(std::move(key), shared);
    return shared;
}

std::vector<AudioClipPtr> Resources::clips(std::string_view folder) {
    // An empty result is stored too, so a folder that had no clips is not listed again.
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
