// Sprite clip libraries: a refused file is a message, an accepted one holds only clips that
// pass the library's own check.
#include <cmath>

#include "engine/anim/ClipLibrary.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    auto library = engine::ClipLibrary::Parse(fuzz::Text(data, size), "Fuzz.json");
    if (!library) {
        fuzz::Require(!library.error().empty(), "a refusal says why");
        return 0;
    }
    for (const engine::SpriteClip& clip : library.value().clips()) {
        fuzz::Require(!clip.name.empty() && !clip.frames.empty(),
                      "clips are named and have frames");
        fuzz::Require(std::isfinite(clip.frameRate) && clip.frameRate > 0.0f,
                      "frame rates are positive");
        for (const engine::ClipEvent& e : clip.events)
            fuzz::Require(e.frame >= 0 && e.frame < static_cast<int>(clip.frames.size()),
                          "events are on frames of their clip");
        fuzz::Require(library.value().Find(clip.name) == &clip, "clip names are unique");
    }
    return 0;
}
