/*
 * Steps a scene by a fixed time per frame, stopping early once the scene is quitting.
 */
#include "engine/core/HeadlessRunner.h"

#include "engine/core/Scene.h"

namespace engine {

void HeadlessRunner::RunFrames(int frames) {
    for (int i = 0; i < frames && !scene_.quitting(); ++i)
        scene_.RunFrame(frameDelta_);
}

int HeadlessRunner::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 1; i <= maxFrames && !scene_.quitting(); ++i) {
        scene_.RunFrame(frameDelta_);
        // Asked before the quit test, so the frame that quits can still succeed.
        if (done())
            return i;
    }
    return -1;
}

}  // namespace engine
