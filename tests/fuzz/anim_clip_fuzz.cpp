// Animation clips: a refused file is a message; an accepted clip is sampled across its length
// (and past both ends) on a small object tree that its paths may name, always to finite values.
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    auto clip = engine::AnimationClip::Parse(fuzz::Text(data, size), "Animation/Fuzz.json");
    if (!clip) {
        fuzz::Require(!clip.error().empty(), "a refusal says why");
        return 0;
    }
    const engine::AnimationClip& c = clip.value();
    fuzz::Require(std::isfinite(c.length) && c.length >= 0.0f, "the length is a time");
    fuzz::Require(std::isfinite(c.LastKeyTime()), "the keys are at times");

    engine::Scene scene;
    engine::Object* root = scene.CreateObject("Root");
    root->AddComponent<engine::SpriteRenderer>();
    engine::Object* child = scene.CreateObject("Icon", root);
    child->AddComponent<engine::SpriteRenderer>();
    scene.CreateObject("Glow", child);
    const float end = std::max(c.length, c.LastKeyTime());
    for (int i = -1; i <= 9; ++i) {
        c.Sample(*root, end * static_cast<float>(i) / 8.0f);
        for (engine::Object* o : {root, child}) {
            const engine::Vector3 p = o->transform().localPosition();
            const engine::Vector3 s = o->transform().localScale();
            fuzz::Require(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                              std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z),
                          "sampled positions and scales are finite");
        }
    }
    return 0;
}
