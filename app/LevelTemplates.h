#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace app {

// The stage template of every level of stage order A (what a new player's `play --level N`
// plays), read from the assets' tables as the game reads them. Refuses `command` with the
// tables' own message when they do not load.
std::map<int, std::string> LevelTemplates(const std::string& command);

// "A-B" or "A", with 1 <= A <= B: the levels of a --levels option.
std::optional<std::pair<int, int>> ParseLevelRange(const std::string& text);

}  // namespace app
