/*
 * Feeds sequences of window changes to WindowLife and checks the input events that On returns for
 * them. The object remembers whether it is paused or closed, so a change that alters neither
 * yields no event.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Window.h"

using engine::WindowLife;
using Kind = engine::InputEvent::Kind;
using Change = WindowLife::Change;

TEST(WindowLife, PauseResumeAndQuitAreEachSaidOnce) {
    struct Case {
        const char* name;
        std::vector<Change> changes;
        std::vector<Kind> sent;
    };
    // In the fourth case Minimized sends Pause, Hidden adds nothing, the first Restored sends
    // Resume and the second adds nothing.
    const Case cases[] = {
        {"a new window is shown", {Change::Shown}, {}},
        {"minimise and restore",
         {Change::Minimized, Change::Restored},
         {Kind::Pause, Kind::Resume}},
        {"hide and show", {Change::Hidden, Change::Shown}, {Kind::Pause, Kind::Resume}},
        {"minimised, then hidden, then restored twice",
         {Change::Minimized, Change::Hidden, Change::Restored, Change::Restored},
         {Kind::Pause, Kind::Resume}},
        {"closing goes to the background first", {Change::Close}, {Kind::Pause, Kind::Quit}},
        {"closing a minimised window only quits",
         {Change::Minimized, Change::Close},
         {Kind::Pause, Kind::Quit}},
        {"nothing after the close",
         {Change::Close, Change::Restored, Change::Close},
         {Kind::Pause, Kind::Quit}},
    };
    for (const Case& c : cases) {
        // A new object for each case, since the remembered state would otherwise leak into the
        // next.
        WindowLife life;
        std::vector<Kind> sent;
        for (Change change : c.changes)
            for (Kind k : life.On(change))
                sent.push_back(k);
        EXPECT_EQ(sent, c.sent) << c.name;
    }
}
