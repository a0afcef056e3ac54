/*
 * Lists the drawable before OnLive(true) and unlists it before OnLive(false), so overrides see the
 * list updated.
 */
#include "engine/render/Drawable.h"

#include "engine/core/SceneList.h"

namespace engine {

void Drawable::OnEnable() {
    SceneList<Drawable>::Of(scene()).Add(this);
    OnLive(true);
}

void Drawable::OnDisable() {
    SceneList<Drawable>::Of(scene()).Remove(this);
    OnLive(false);
}

}  // namespace engine
