#pragma once

namespace engine {
class Scene;
}

namespace app {

// What the local ad service shows on the phone's screen, drawn over the game: the banner as a
// band at the bottom of the screen, as high as the camera fit leaves free for it, and a showing
// ad as a full-screen card with its time left and a close button (a click elsewhere on the card
// is a click on the ad). Closing a rewarded video before its end gives no reward. Nothing is
// drawn when the ad service is not the local one.
void AttachAdView(engine::Scene& scene);

}  // namespace app
