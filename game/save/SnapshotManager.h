#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "game/core/SceneSingleton.h"

namespace engine {
class Camera;
}

// Takes the pictures of stages shown in the stage lists: a camera of its own, on its own object
// and switched off except while it renders, draws the world once into a picture of half the
// design frame (450 x 800). The save data stores and reads the files.
class SnapshotManager : public SceneSingleton<SnapshotManager> {
  public:
    static constexpr int WIDTH = 450;
    static constexpr int HEIGHT = 800;

    engine::Ref<engine::Camera> snapShotCamera;
    // The last captured picture; empty when there is none.
    engine::Image saveSnapshot;

    void Init() override;

    // Renders the snapshot camera once; empty (after one error line) without a camera or an
    // off-screen target.
    engine::Image GetScreenshot();
    void GetSnapshot() { saveSnapshot = GetScreenshot(); }
    // Stores the last capture for the level; false when there is none or it cannot be written.
    bool SaveSnapshot(int stage);
    void DeleteSnapshot() { saveSnapshot = {}; }
};
