#pragma once

#include "engine/math/Vector.h"

namespace engine {

class Object;
class Template;
class TemplateRef;

// Builds live objects from a template: the whole tree is made off-scene (every field and
// reference set), then attached under `parent` (null: a root of the current scene), where Awake
// and OnEnable run in hierarchy order. Names are kept as the template has them.
Object* Instantiate(const Template& source, Object* parent = nullptr);
// The same with the root placed at a world position and rotation before anything wakes.
Object* Instantiate(const Template& source, Vector3 position, float rotation,
                    Object* parent = nullptr);
// Loads the named template (cached) first; null, with the error logged, when it cannot be.
Object* Instantiate(const TemplateRef& source, Object* parent = nullptr);
Object* Instantiate(const TemplateRef& source, Vector3 position, float rotation,
                    Object* parent = nullptr);

// Clones a live object and its children (active or not) through the registered fields of every
// component; run-time fields start at their defaults, as in a fresh component. References into
// the cloned tree point to the copies, references outside it to the originals. A component whose
// type is not registered is left out of the copy, with an error naming it; references to it
// become null. The local transform is kept relative to the new parent.
Object* Instantiate(const Object& original, Object* parent = nullptr);
Object* Instantiate(const Object& original, Vector3 position, float rotation,
                    Object* parent = nullptr);

}  // namespace engine
