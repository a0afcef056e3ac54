#pragma once

namespace app {

struct DemoOptions {
    int runners = 200;
    int frames = 600;
};

// Runs the headless engine demo and prints what happened as JSON; returns the exit code.
int RunDemo(const DemoOptions& options);

}  // namespace app
