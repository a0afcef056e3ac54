#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class Template;

// The packaged resources, by path under the assets folder: templates ("Prefabs/Stage/Stage_01"
// is Prefabs/Stage/Stage_01.json) and raw files such as the CSV tables ("Table/Table_Config.csv").
// Paths use '/' and stay inside the folder: "..", absolute paths and '\' are refused.
// Every refusal is logged once, as one line, and returned in the result.
class Resources {
  public:
    // The assets folder: the one set here, else engine::Paths::AssetsDir().
    static std::filesystem::path Root();
    // For tests and tools; forgets every cached template.
    static void SetRoot(std::filesystem::path root);
    static void ResetRoot();

    // Whether a path follows the rule above; the error says why not. Loaders of other resources
    // named by data (atlases, textures) apply the same rule.
    static Result<bool> CheckPath(std::string_view path);

    static Result<std::filesystem::path> RawFilePath(std::string_view path);
    static Result<std::string> ReadRawFile(std::string_view path);

    // Loaded once and cached; a refused template is not cached, so a fixed file loads next time.
    static Result<std::shared_ptr<const Template>> LoadTemplate(std::string_view path);
    // The same without logging, for loaders that put the error into their own message.
    static Result<std::shared_ptr<const Template>> TryLoadTemplate(std::string_view path);
    // The file of a template path ("Prefabs/A" or "Prefabs/A.json"), which must exist.
    static Result<std::filesystem::path> TemplateFile(std::string_view path);

    static void ClearCache();
    // Drops a template from the cache, and every cached template that places it (directly or
    // through others), so that the next load reads the files again. Returns the dropped paths
    // (without ".json"), the named one first if it was cached.
    static std::vector<std::string> Forget(std::string_view path);
    // Reads a template's file again for a running program whose file was edited. When it and
    // every cached template that places it load, the cache holds the new versions and the
    // result lists their paths (the named one first); otherwise the cache is left as it was,
    // and the error is the first refusal (not logged).
    static Result<std::vector<std::string>> Reload(std::string_view path);
    // Whether a template of that path is in the cache.
    static bool IsCached(std::string_view path);

  private:
    // Checks the path and makes it absolute under the root.
    static Result<std::filesystem::path> Resolve(std::string_view path);
    static std::string TemplateKey(std::string_view path);

    static inline std::optional<std::filesystem::path> root_;
    static inline std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache_;
    // Templates being loaded, outermost first, to refuse a template that contains itself.
    static inline std::vector<std::string> loading_;
    // Which templates each cached template placed while it loaded.
    static inline std::map<std::string, std::vector<std::string>, std::less<>> places_;
    // The cached templates that place key, directly or through others, nearest first.
    static std::vector<std::string> PlacedBy(const std::string& key);
};

}  // namespace engine
