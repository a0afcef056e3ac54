// Input recordings: parsed, and when accepted played into a headless scene for a few frames.
#include <algorithm>
#include <cmath>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputReplay.h"
#include "engine/services/Screen.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    engine::InputReplayer replayer;
    if (!replayer.Parse(std::string(fuzz::Text(data, size)), "Fuzz.jsonl")) {
        fuzz::Require(!replayer.lastError().empty() && !replayer.loaded(), "a refusal says why");
        return 0;
    }
    const engine::ReplayHeader& h = replayer.header();
    fuzz::Require(static_cast<bool>(engine::Screen::CheckSize(h.screenWidth, h.screenHeight)),
                  "the recorded screen is a valid size");
    for (const engine::RecordedEvent& e : replayer.events())
        fuzz::Require(std::isfinite(e.event.x) && std::isfinite(e.event.y), "positions finite");

    engine::Scene scene;
    engine::Input& input = engine::Input::Instance();
    // Input is one instance for the whole process, so state left by an earlier input would change
    // this run.
    input.Reset();
    scene.AddSystem(&input);
    replayer.ApplyHeader();
    replayer.Attach();
    // Frames count from 0, so a last frame of 9 needs 10 runs. The cap of 240 is applied in 64
    // bits, before the cast, so a huge recorded frame number neither overflows the int nor stalls
    // the fuzzer.
    const auto frames = static_cast<int>(std::min<std::uint64_t>(replayer.lastFrame() + 1, 240));
    engine::HeadlessRunner(scene).RunFrames(frames);
    // Detached while the scene and the replayer are both still alive.
    replayer.Detach();
    input.Reset();
    return 0;
}
