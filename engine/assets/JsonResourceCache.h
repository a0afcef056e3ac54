#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Result.h"

namespace engine {

// Loads JSON resources of one kind (clip libraries, animation clips) by path from the assets
// folder, each parsed once by T::Parse(text, file) and shared afterwards. A failed load is
// logged once and not cached, so a fixed file loads next time.
template <typename T>
class JsonResourceCache {
  public:
    Result<std::shared_ptr<const T>> Load(std::string_view path) {
        using R = Result<std::shared_ptr<const T>>;
        std::string file(path);
        if (!file.ends_with(".json"))
            file += ".json";
        if (auto it = cache_.find(file); it != cache_.end())
            return R::Ok(it->second);
        auto text = Resources::ReadRawFile(file);
        if (!text)
            return R::Fail(text.error());  // already logged
        auto parsed = T::Parse(*text, file);
        if (!parsed) {
            log::Error("{}", parsed.error());
            return R::Fail(parsed.error());
        }
        auto loaded = std::make_shared<const T>(std::move(parsed.value()));
        cache_[file] = loaded;
        return R::Ok(loaded);
    }

    void Clear() { cache_.clear(); }

  private:
    std::map<std::string, std::shared_ptr<const T>, std::less<>> cache_;
};

}  // namespace engine
