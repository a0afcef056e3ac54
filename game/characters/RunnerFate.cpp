/*
 * Maps each ending of a runner to a fixed word; the strings are literals, so callers need not free
 * them.
 */
#include "game/characters/RunnerFate.h"

const char* RunnerFate::Name(End end) {
    switch (end) {
        case End::none:
            return "running";
        case End::home:
            return "home";
        case End::overflow:
            return "overflow";
        case End::killed:
            return "killed";
        case End::fell:
            return "fell";
        case End::charmed:
            return "charmed";
        case End::left:
            return "left";
        case End::zombie:
            return "zombie";
    }
    // Reached only by a value outside the enum.
    return "running";
}
