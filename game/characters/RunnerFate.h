#pragma once

#include <string>

#include "engine/math/Vector.h"

// What became of one runner in an attempt, for the level designer (`play --runners`): where it
// came from, when it was launched, and how it left play. The books count a runner once; so does
// this record: the first ending sticks until the next attempt's reset.
struct RunnerFate {
    enum class End {
        none,      // still in play: running, gathered at a step, or never launched
        home,      // counted by a goal within its demand
        overflow,  // reached a goal that was already full (the books count it lost)
        killed,    // by a thorn or a sand monster
        fell,      // into a pit, a fall or a river's end
        charmed,   // held by a charm
        left,      // went past the field's border
        zombie,    // turned into a zombie
    };

    std::string spawner;     // the spawner or waiting group that made it
    int birthFrame = -1;     // the frame it was launched; -1 while it never was
    std::string lastObject;  // the last stage object whose trigger it entered
    End end = End::none;
    std::string cause;  // the goal, the obstacle, or the side of the field
    int frame = 0;
    engine::Vector2 position;

    void Born(int atFrame) {
        if (birthFrame < 0)
            birthFrame = atFrame;
    }
    // Only the first ending of an attempt counts.
    void Ended(End how, std::string why, int atFrame, engine::Vector2 where) {
        if (end != End::none)
            return;
        end = how;
        cause = std::move(why);
        frame = atFrame;
        position = where;
    }
    // A new attempt: everything but where the runner comes from.
    void Reset() {
        std::string from = std::move(spawner);
        *this = RunnerFate{};
        spawner = std::move(from);
    }

    static const char* Name(End end);
};
