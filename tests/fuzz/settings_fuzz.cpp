// The settings files of Settings/: build.json (texts by key) and LocalAds.json (the local ad
// service's numbers). A refused file changes nothing; accepted ad options pass their own check.
#include "engine/core/Settings.h"
#include "engine/services/AdMediation.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::filesystem::path file = fuzz::Resources() / "Settings/Fuzz.json";
    fuzz::Write(file, fuzz::Text(data, size));

    engine::Settings::Clear();
    engine::Settings::Set("Kept", "yes");
    if (!engine::Settings::Load(file))
        fuzz::Require(engine::Settings::Get("Kept") == std::optional<std::string>("yes"),
                      "a refused settings file changes nothing");

    auto options = engine::LocalAdMediation::Options::Load(file);
    if (options)
        fuzz::Require(options.value().Check().empty(), "accepted ad options are in range");
    else
        fuzz::Require(!options.error().empty(), "a refusal says why");
    return 0;
}
