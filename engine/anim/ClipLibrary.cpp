/*
 * Holds named flip-book clips, built in code through Add or read from JSON by Parse, and looks
 * them up by name. Both ways in pass the same Check, so a stored clip has a name, at least one
 * frame, a positive finite rate and events only on frames it has. Names stay unique, but by
 * different rules: Add replaces an earlier clip, while Parse refuses the whole library. Load and
 * ClearCache work on one cache shared by the process.
 */
#include "engine/anim/ClipLibrary.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

#include <fmt/format.h>

#include "engine/assets/JsonResourceCache.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// A function-local static is built on first use, so the cache is ready even if another static
// initialiser asks for it.
JsonResourceCache<ClipLibrary>& Cache() {
    static JsonResourceCache<ClipLibrary> cache;
    return cache;
}

}  // namespace

Result<bool> ClipLibrary::Check(const SpriteClip& clip) {
    if (clip.name.empty())
        return Result<bool>::Fail("a clip has no name");
    if (clip.frames.empty())
        return Result<bool>::Fail(fmt::format("clip \"{}\" has no frames", clip.name));
    // The finite test is needed because NaN compares false with everything and would slip past the
    // <= 0 test.
    if (!std::isfinite(clip.frameRate) || clip.frameRate <= 0.0f)
        return Result<bool>::Fail(
            fmt::format("clip \"{}\": frame rate {} is not positive", clip.name, clip.frameRate));
    // Frames count from 0: with 4 frames an event may sit on 0 to 3, and one on 4 is refused.
    for (const ClipEvent& e : clip.events)
        if (e.frame < 0 || e.frame >= static_cast<int>(clip.frames.size()))
            return Result<bool>::Fail(fmt::format("clip \"{}\": event \"{}\" is on frame {} of {}",
                                                  clip.name, e.text, e.frame, clip.frames.size()));
    return Result<bool>::Ok(true);
}

bool ClipLibrary::Add(SpriteClip clip) {
    if (auto ok = Check(clip); !ok) {
        log::Error("ClipLibrary: {}", ok.error());
        return false;
    }
    // Replacing in place keeps the clip's position in the list; a pointer from an earlier Find
    // then sees the new contents.
    for (SpriteClip& c : clips_)
        if (c.name == clip.name) {
            c = std::move(clip);
            return true;
        }
    // Growing the vector may move its clips, so pointers obtained from Find must not be kept
    // across an Add.
    clips_.push_back(std::move(clip));
    return true;
}

const SpriteClip* ClipLibrary::Find(std::string_view name) const {
    for (const SpriteClip& c : clips_)
        if (c.name == name)
            return &c;
    return nullptr;
}

Result<ClipLibrary> ClipLibrary::Parse(std::string_view json, std::string_view sourceName) {
    auto fail = [&](const std::string& why) {
        return Result<ClipLibrary>::Fail(fmt::format("clip library {}: {}", sourceName, why));
    };
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test turns into a refusal.
    Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded())
        return fail("not valid JSON");
    if (!root.is_object() || !root.contains("clips") || !root["clips"].is_array())
        return fail("expected an object with a \"clips\" list");

    ClipLibrary library;
    // Unknown top-level fields are refused, so a misspelt key is reported instead of silently
    // ignored.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == "atlas") {
            if (!it->is_string() || it->get<std::string>().empty())
                return fail("\"atlas\" must be the path of an atlas");
            library.atlas_ = it->get<std::string>();
        } else if (it.key() != "clips") {
            return fail(fmt::format("unknown field \"{}\"", it.key()));
        }
    }
    const Json& clips = root["clips"];
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const Json& c = clips[i];
        const std::string where = fmt::format("clips[{}]", i);
        if (!c.is_object())
            return fail(where + " is not an object");
        // Fields the JSON leaves out keep the struct's defaults, 12 frames a second and looping; a
        // missing name or frame list is caught by Check below.
        SpriteClip clip;
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = *it;
            if (key == "name" && v.is_string()) {
                clip.name = v.get<std::string>();
            } else if (key == "frames" && v.is_array()) {
                for (const Json& f : v) {
                    if (!f.is_string())
                        return fail(where + ".frames must be a list of sprite names");
                    clip.frames.push_back(f.get<std::string>());
                }
            } else if (key == "frameRate" && v.is_number()) {
                clip.frameRate = v.get<float>();
            } else if (key == "loop" && v.is_boolean()) {
                clip.loop = v.get<bool>();
            } else if (key == "events" && v.is_array()) {
                for (const Json& e : v) {
                    if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() ||
                        !e.contains("text") || !e["text"].is_string() || e.size() != 2)
                        return fail(where + ".events: each event is {\"frame\": N, \"text\": T}");
                    clip.events.push_back({e["frame"].get<int>(), e["text"].get<std::string>()});
                }
            } else if (key == "name" || key == "frames" || key == "frameRate" || key == "loop" ||
                       key == "events") {
                // Reached only when a known key failed its type test above, such as "loop": 1, so
                // the message can tell a wrong type from an unknown field.
                return fail(fmt::format("{}.{} has the wrong type", where, key));
            } else {
                return fail(fmt::format("{} has an unknown field \"{}\"", where, key));
            }
        }
        // A nameless clip never matches here, since none is ever stored, and so gets Check's
        // clearer message.
        if (library.Find(clip.name))
            return fail(fmt::format("{}: a second clip named \"{}\"", where, clip.name));
        if (auto ok = Check(clip); !ok)
            return fail(where + ": " + ok.error());
        library.clips_.push_back(std::move(clip));
    }
    return Result<ClipLibrary>::Ok(std::move(library));
}

Result<std::shared_ptr<const ClipLibrary>> ClipLibrary::Load(std::string_view path) {
    return Cache().Load(path);
}

void ClipLibrary::ClearCache() {
    Cache().Clear();
}

}  // namespace engine
