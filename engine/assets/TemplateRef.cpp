/*
 * Turns a stored path into a shared template through Resources, reducing both an unset path and a
 * failed load to null.
 */
#include "engine/assets/TemplateRef.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<const Template> TemplateRef::Load() const {
    if (path_.empty()) {
        log::Error("TemplateRef: no template named");
        return nullptr;
    }
    auto loaded = Resources::LoadTemplate(path_);
    return loaded ? loaded.value() : nullptr;
}

}  // namespace engine
