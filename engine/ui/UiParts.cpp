/*
 * Rebuilds an object's entry from scratch on each call, so component changes show up in Find only
 * after another Refresh.
 */
#include "engine/ui/UiParts.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void UiParts::Refresh(const Object& object) {
    Entry entry;
    for (const auto& c : object.components()) {
        // Skipped so that the entry keeps no pointer to a component about to go away.
        if (c->destroyed())
            continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            entry.graphics.push_back(g);
        else if (auto* r = dynamic_cast<RectTransform*>(c.get()); r && !entry.rect)
            entry.rect = r;
        else if (auto* m = dynamic_cast<Mask*>(c.get()); m && !entry.mask)
            entry.mask = m;
    }
    // Erasing an empty entry is what makes Find return null.
    if (!entry.rect && !entry.mask && entry.graphics.empty())
        entries_.erase(&object);
    else
        entries_[&object] = std::move(entry);
}

}  // namespace engine::ui
