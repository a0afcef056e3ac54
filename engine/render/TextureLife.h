#pragma once

#include <cstdint>

namespace engine {

// Whether the texture with that id still exists; back ends drop their copies of gone ones.
bool TextureAlive(std::uint64_t id);

}  // namespace engine
