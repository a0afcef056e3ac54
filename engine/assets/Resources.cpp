/*
 * Turns resource paths into files under the root and keeps parsed templates in memory by key. A
 * template load goes through TryLoadTemplate to Template::TryParse, which comes back here for
 * nested templates; loading_ holds the chain of loads under way and places_ records who placed
 * whom. Forget and Reload follow places_ upwards, so cache_ and places_ have to be cleared and
 * restored together. LoadTemplate and the raw file calls log a failure through Logged, while
 * TryLoadTemplate and Reload leave that to the caller.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "engine/assets/Template.h"
#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {
template <typename T>
Result<T> Logged(Result<T> r) {
    if (!r)
        log::Error("{}", r.error());
    return r;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
}  // namespace

std::filesystem::path Resources::Root() {
    return root_ ? *root_ : Paths::AssetsDir();
}

void Resources::SetRoot(std::filesystem::path root) {
    root_ = std::move(root);
    // Keys are relative to the root, so entries read under the old one would answer for different
    // files.
    ClearCache();
}

void Resources::ResetRoot() {
    root_.reset();
    ClearCache();
}

void Resources::ClearCache() {
    cache_.clear();
    places_.clear();
}

bool Resources::IsCached(std::string_view path) {
    return cache_.contains(TemplateKey(path));
}

// Climbs from key to the templates that placed it, then to those that placed them. If A places B
// and B places C, asking for C gives B, then A. The check against found keeps a parent reached in
// two ways from being listed twice.
std::vector<std::string> Resources::PlacedBy(const std::string& key) {
    std::vector<std::string> found;
    std::vector<std::string> frontier{key};
    while (!frontier.empty()) {
        std::string placed = std::move(frontier.back());
        frontier.pop_back();
        for (const auto& [parent, children] : places_)
            if (std::find(children.begin(), children.end(), placed) != children.end() &&
                parent != key && std::find(found.begin(), found.end(), parent) == found.end()) {
                found.push_back(parent);
                frontier.push_back(parent);
            }
    }
    return found;
}

std::vector<std::string> Resources::Forget(std::string_view path) {
    const std::string key = TemplateKey(path);
    std::vector<std::string> dropped;
    if (cache_.erase(key))
        dropped.push_back(key);
    for (std::string& parent : PlacedBy(key))
        if (cache_.erase(parent))
            dropped.push_back(std::move(parent));
    for (const std::string& k : dropped)
        places_.erase(k);
    // A load of key that failed can leave a record here without a cache entry, so it is erased
    // even if nothing was dropped.
    places_.erase(key);
    return dropped;
}

Result<std::vector<std::string>> Resources::Reload(std::string_view path) {
    using R = Result<std::vector<std::string>>;
    const std::string key = TemplateKey(path);
    // What to put back if anything fails to load.
    auto cache = cache_;
    auto places = places_;
    std::vector<std::string> affected = PlacedBy(key);
    affected.insert(affected.begin(), key);
    Forget(key);
    for (const std::string& k : affected) {
        // A parent whose own load failed has a record but no cache entry; it is left unloaded.
        if (k != key && !cache.contains(k))
            continue;
        // key comes first in affected, so the parents loaded after it take the new version from
        // the cache.
        if (auto loaded = TryLoadTemplate(k); !loaded) {
            cache_ = std::move(cache);
            places_ = std::move(places);
            return R::Fail(loaded.error());
        }
    }
    return R::Ok(std::move(affected));
}

Result<bool> Resources::CheckPath(std::string_view path) {
    using R = Result<bool>;
    if (path.empty())
        return R::Fail("empty resource path");
    bool escapes = path.front() == '/' || path.find('\\') != std::string_view::npos ||
                   std::filesystem::path(path).has_root_name();
    // Whole segments are compared: "a/../b" is refused, while "a..b/c" passes.
    for (std::string_view rest = path; !escapes;) {
        auto slash = rest.find('/');
        if (rest.substr(0, slash) == "..")
            escapes = true;
        if (slash == std::string_view::npos)
            break;
        rest = rest.substr(slash + 1);
    }
    if (escapes)
        return R::Fail(fmt::format(
            "resource path '{}' leaves the assets folder: paths are relative to it, use '/', "
            "and may not contain '..' (for example \"Prefabs/Stage/Stage_01\")",
            path));
    return R::Ok(true);
}

Result<std::filesystem::path> Resources::Resolve(std::string_view path) {
    using R = Result<std::filesystem::path>;
    if (auto checked = CheckPath(path); !checked)
        return R::Fail(checked.error());
    return R::Ok(Paths::Locate(Root(), std::filesystem::path(path)));
}

Result<std::filesystem::path> Resources::RawFilePath(std::string_view path) {
    return Logged(Resolve(path));
}

Result<std::string> Resources::ReadRawFile(std::string_view path) {
    using R = Result<std::string>;
    auto file = Resolve(path);
    if (!file)
        return Logged(R::Fail(file.error()));
    std::error_code ec;
    if (!std::filesystem::exists(file.value(), ec))
        return Logged(R::Fail(fmt::format("{}: not found in {}", path, Root().string())));
    std::string bytes;
    std::string why;
    if (!ReadWholeFile(file.value(), bytes, why))
        return Logged(R::Fail(fmt::format("{}: {}", path, why)));
    return R::Ok(std::move(bytes));
}

// "Prefabs/A" and "Prefabs/A.json" must share a key, or one file would be cached twice.
std::string Resources::TemplateKey(std::string_view path) {
    if (EndsWith(path, ".json"))
        path.remove_suffix(5);
    return std::string(path);
}

Result<std::filesystem::path> Resources::TemplateFile(std::string_view path) {
    using R = Result<std::filesystem::path>;
    std::string key = TemplateKey(path);
    // With ".json" added, "Prefabs/.." ends in the segment "...json", which CheckPath lets
    // through.
    if (auto checked = Resolve(key); !checked)
        return checked;  // before ".json" hides a ".."
    std::string file = key + ".json";
    auto resolved = Resolve(file);
    if (!std::filesystem::is_regular_file(resolved.value()))
        return R::Fail(fmt::format("{}: template not found in {}", file, Root().string()));
    return resolved;
}

Result<std::shared_ptr<const Template>> Resources::LoadTemplate(std::string_view path) {
    return Logged(TryLoadTemplate(path));
}

Result<std::shared_ptr<const Template>> Resources::TryLoadTemplate(std::string_view path) {
    using R = Result<std::shared_ptr<const Template>>;
    std::string key = TemplateKey(path);
    // Recorded before the cache is asked, so that a nested template found there still counts as
    // placed by the one being loaded.
    if (!loading_.empty()) {
        auto& placed = places_[loading_.back()];
        if (std::find(placed.begin(), placed.end(), key) == placed.end())
            placed.push_back(key);
    }
    if (auto it = cache_.find(key); it != cache_.end())
        return R::Ok(it->second);

    // A template enters cache_ when its parse is done, so one that reaches itself is found here: A
    // placing B placing A is reported as "A -> B -> A".
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
        std::string chain;
        for (auto& k : loading_)
            chain += k + " -> ";
        return R::Fail(fmt::format("template cycle: {}{}", chain, key));
    }
    auto file = TemplateFile(key);
    if (!file)
        return R::Fail(file.error());
    std::string text;
    std::string why;
    if (!ReadWholeFile(file.value(), text, why))
        return R::Fail(fmt::format("{}.json: {}", key, why));

    // TryParse turns a standard exception into a failed result, so the pop below is reached and
    // loading_ stays in step.
    loading_.push_back(key);
    auto result = Template::TryParse(text, key + ".json");
    loading_.pop_back();
    if (result)
        cache_[key] = result.value();
    return result;
}

}  // namespace engine
