#include "engine/render/Texture.h"

#include <unordered_set>

#include "engine/render/TextureLife.h"

namespace engine {

namespace {
std::uint64_t lastId = 0;
std::unordered_set<std::uint64_t>& LiveIds() {
    // Never destroyed: textures held by other statics die after it would.
    static auto* ids = new std::unordered_set<std::uint64_t>();
    return *ids;
}
}  // namespace

Texture::Texture(Image image) : image_(std::move(image)), id_(++lastId) {
    LiveIds().insert(id_);
}

Texture::~Texture() {
    LiveIds().erase(id_);
}

std::shared_ptr<Texture> Texture::FromPixels(Image image) {
    return std::make_shared<Texture>(std::move(image));
}

std::shared_ptr<Texture> Texture::FromPng(const std::filesystem::path& file) {
    auto image = png::Read(file);
    if (!image)
        return nullptr;
    return FromPixels(std::move(*image));
}

bool TextureAlive(std::uint64_t id) {
    return LiveIds().count(id) != 0;
}

}  // namespace engine
