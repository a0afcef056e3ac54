/*
 * Keeps one listener list for quitting and one for scene starts, and calls each in order of
 * registration.
 */
#include "engine/core/Application.h"

namespace engine {

std::vector<Application::Listener>& Application::QuitListeners() {
    // Built on first use, so listeners can be added during static initialisation.
    static std::vector<Listener> v;
    return v;
}

std::vector<Application::Listener>& Application::SceneListeners() {
    static std::vector<Listener> v;
    return v;
}

void Application::AddQuitListener(Listener listener) {
    QuitListeners().push_back(std::move(listener));
}

void Application::AddSceneStartedListener(Listener listener) {
    SceneListeners().push_back(std::move(listener));
}

void Application::NotifyQuit() {
    // Set before the calls, so listeners already see isQuitting() as true.
    quitting_ = true;
    for (std::size_t i = 0; i < QuitListeners().size(); ++i)
        QuitListeners()[i]();
}

void Application::NotifySceneStarted() {
    quitting_ = false;
    for (std::size_t i = 0; i < SceneListeners().size(); ++i)
        SceneListeners()[i]();
}

}  // namespace engine
