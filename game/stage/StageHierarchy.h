#pragma once

#include <vector>

#include "engine/core/Object.h"

// The components of type T on root and on its active descendants, in hierarchy order (parent
// before children, siblings in order). "Active" is each object's own flag below root, so the
// answer is the same while the tree is still waking up (a stage's root wakes before its
// children are marked active) as afterwards.
template <typename T>
std::vector<T*> ComponentsInActiveChildren(const engine::Object& root) {
    std::vector<T*> out;
    root.VisitHierarchy(true, [&](const engine::Object& o) {
        if (&o != &root && !o.destroyed()) {
            for (const engine::Object* up = &o; up && up != &root; up = up->parent())
                if (!up->activeSelf())
                    return true;
        }
        if (o.destroyed())
            return true;
        for (auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        return true;
    });
    return out;
}
