#pragma once

#include "game/core/SceneSingleton.h"

// The line factory, as far as the game controller uses it today: whether drawing is allowed, and
// how often the drawn lines were cleared. Drawing, the eraser and the pens come with the drawing
// work.
class LineFactory : public SceneSingleton<LineFactory> {
  public:
    bool drawing = false;
    int resets = 0;
    int pencilRefreshes = 0;

    void RefreshPencil() { ++pencilRefreshes; }
    // Removes every line the player drew.
    void Reset() { ++resets; }
    // Drawing allowed.
    void GameStart() { drawing = true; }
    // Drawing stopped, lines kept.
    void GameStop() { drawing = false; }
};
