/*
 * Renders a stage picture with a camera that is enabled just for that one call, and hands the kept
 * picture to UserDataManager for storage. GetSnapshot has to fill saveSnapshot before SaveSnapshot
 * can succeed, and DeleteSnapshot empties it again.
 */
#include "game/save/SnapshotManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/core/Global.h"
#include "game/save/UserDataManager.h"

// The snapshot is half the design frame.
static_assert(SnapshotManager::WIDTH * 2 == Global::DEFAULT_CAMERA_WIDTH &&
              SnapshotManager::HEIGHT * 2 == Global::DEFAULT_CAMERA_HEIGHT);

void SnapshotManager::Init() {
    SceneSingleton<SnapshotManager>::Init();
    // The base Init can leave this object destroyed, in which case the camera is not touched.
    if (destroyed())
        return;
    // A camera assigned beforehand wins; otherwise the one on this object is used.
    if (!snapShotCamera.get())
        snapShotCamera = GetComponent<engine::Camera>();
    if (engine::Camera* camera = snapShotCamera.get())
        camera->SetEnabled(false);
}

engine::Image SnapshotManager::GetScreenshot() {
    engine::Camera* camera = snapShotCamera.get();
    if (!camera) {
        engine::log::Error("SnapshotManager: no snapshot camera");
        return {};
    }
    const int w = WIDTH;
    const int h = HEIGHT;
    camera->SetEnabled(true);
    engine::Image picture = camera->RenderToImage(w, h);
    // Switched off again before the result is examined, so a failed render does not leave the
    // camera on.
    camera->SetEnabled(false);
    if (picture.empty())
        engine::log::Error("SnapshotManager: cannot render a {}x{} snapshot", w, h);
    return picture;
}

bool SnapshotManager::SaveSnapshot(int stage) {
    // An empty picture stops here, so it never reaches the level's stored snapshot.
    if (saveSnapshot.empty()) {
        engine::log::Error("SnapshotManager: no snapshot taken for level {}", stage);
        return false;
    }
    return UserDataManager::SetStageSnapshot(stage, saveSnapshot);
}
