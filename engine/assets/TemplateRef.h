#pragma once

#include <memory>
#include <string>

namespace engine {

class Template;

// Names another template by its path under the assets folder ("Prefabs/Effect/Blood"), so that a
// component can hold the template it spawns. Nothing is loaded until Load is called.
class TemplateRef {
  public:
    TemplateRef() = default;
    explicit TemplateRef(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }
    explicit operator bool() const { return !empty(); }
    bool operator==(const TemplateRef&) const = default;

    // Through Resources (and its cache); null, with the error logged, when it cannot be loaded.
    std::shared_ptr<const Template> Load() const;

  private:
    std::string path_;
};

}  // namespace engine
