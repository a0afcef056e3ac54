// Stage files: parsed with every engine and game component registered (obstacle templates come
// from the packaged assets), refused as the loader refuses them (the stage limits, then the
// ranges), otherwise built beside the game's scene, checked by the stage check and, when the
// loader would play it, started and stepped a few frames.
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/flow/GameComponents.h"
#include "game/stage/StageCheck.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageRanges.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* FILE_NAME = "Prefabs/Stage/Fuzz.json";

// The packaged assets instead of the small fuzz resources: a stage places the game's obstacle
// templates and the game's scene looks up its own. The save goes to memory.
const engine::Template* Setup() {
    static const std::shared_ptr<const engine::Template> main = [] {
        fuzz::Setup();
        engine::Paths::SetAssetsDir(LL_ASSETS_DIR);
        engine::Resources::SetRoot(LL_ASSETS_DIR);
        engine::Paths::SetDataDir(fuzz::Resources() / "data");
        engine::Preferences::SetCurrent(std::make_unique<fuzz::MemoryPreferences>());
        RegisterGameComponents(engine::ComponentRegistry::Global());
        auto loaded = engine::Resources::TryLoadTemplate("Scene/Main");
        fuzz::Require(static_cast<bool>(loaded), "the game's scene loads");
        return loaded.value();
    }();
    return main.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::Template* main = Setup();
    auto parsed = engine::Template::TryParse(fuzz::Text(data, size), FILE_NAME);
    if (!parsed)
        return 0;
    const engine::Template& stage = *parsed.value();
    if (!CheckStageLimits(stage, FILE_NAME).empty())
        return 0;  // never made, as in the game

    engine::Scene scene;
    engine::Input& input = engine::Input::Instance();
    input.Reset();
    scene.AddSystem(&input);
    engine::Instantiate(*main);
    engine::Object* root = engine::Instantiate(stage);
    fuzz::Require(root != nullptr, "an accepted stage template is made");
    engine::Ref<engine::Object> live(root);
    for (const AssetProblem& p : CheckStage(*root, FILE_NAME))
        fuzz::Require(!p.Line().empty() && p.file == FILE_NAME, "a problem names the file");
    StageManager* manager = root->GetComponent<StageManager>();
    if (manager && CheckStageRanges(*root, FILE_NAME).empty()) {
        manager->Reset();
        manager->StageStart();
        engine::HeadlessRunner(scene).RunFrames(30);
    }
    input.Reset();
    return 0;
}
