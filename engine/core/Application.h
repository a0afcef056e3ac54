#pragma once

#include <functional>
#include <vector>

namespace engine {

// Process-wide application events that class-wide state (such as the scene singletons) follows.
class Application {
  public:
    using Listener = std::function<void()>;

    // Called once when the application quits (Scene::Quit).
    static void AddQuitListener(Listener listener);
    // Called whenever a new scene starts, i.e. a fresh run of the game (and every test scene).
    static void AddSceneStartedListener(Listener listener);

    static bool isQuitting() { return quitting_; }

    static void NotifyQuit();
    static void NotifySceneStarted();

  private:
    static std::vector<Listener>& QuitListeners();
    static std::vector<Listener>& SceneListeners();
    static inline bool quitting_ = false;
};

}  // namespace engine
