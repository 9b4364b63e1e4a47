// The resource store: packaged files (resources/, addressed by path without
// extension) plus the materials and textures the code registers or decodes.
// Loaded resources are owned here and shared; a missing one returns none and
// logs one line.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/resource_files.h"
#include "platform/render/material.h"

namespace zr {

class ImageCodec;

// The images packed into one text resource as comma-separated base64 PNG or
// JPEG pieces (a die theme holds six).
struct ImageList {
    bool found = false;         // the resource exists
    std::vector<Image> images;  // the pieces asked for, decoded; empty when error is set
    std::string error;          // why they cannot be used: "piece 3 is not a valid image"
};

class Resources {
public:
    explicit Resources(std::filesystem::path root);

    std::optional<std::string> text(std::string_view path);
    std::optional<std::vector<std::uint8_t>> bytes(std::string_view path);
    bool exists(std::string_view path) const;
    int count(std::string_view folder) const;  // files directly under the folder

    // Decoded through the codec; cached by path. nullptr when missing or undecodable.
    TexturePtr texture(std::string_view path, ImageCodec& codec);
    // Every PNG or JPEG directly under the folder, in natural name order.
    std::vector<TexturePtr> textures(std::string_view folder, ImageCodec& codec);
    // The first `count` pieces of an image list. The file is read and decoded once per
    // path and count, through the codec of the first call, and the result is shared
    // after that, a missing file and a bad one included. A missing file logs nothing.
    std::shared_ptr<const ImageList> imageList(std::string_view path, ImageCodec& codec, int count);
    // Every WAV or OGG clip directly under the folder ("audio/zaratma/"), in natural name order.
    std::vector<AudioClipPtr> clips(std::string_view folder);

    // Materials are resource content made by code ("Material/alldices_theme").
    void registerMaterial(std::string path, MaterialPtr material);
    MaterialPtr material(std::string_view path);

    ResourceFiles& files() { return files_; }

private:
    ResourceFiles files_;
    std::map<std::string, TexturePtr, std::less<>> textures_;
    std::map<std::string, std::vector<AudioClipPtr>, std::less<>> clips_;
    std::map<std::pair<std::string, int>, std::shared_ptr<const ImageList>> imageLists_;
    std::map<std::string, MaterialPtr, std::less<>> materials_;
};

}  // namespace zr
