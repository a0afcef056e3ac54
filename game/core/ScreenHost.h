#pragma once

#include "game/core/Enums.h"

// What the layers below the screens (the ads) may ask of them: to open a popup. The screens'
// manager (game/ui/UIManager) answers. Found through Seam<ScreenHost>.
class ScreenHost {
  public:
    virtual ~ScreenHost() = default;

    virtual void SetPopup(UIPopup popup) = 0;
};
