#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Letters to change, add or remove to turn one word into the other (case counts).
std::size_t EditDistance(std::string_view a, std::string_view b);

// The known name a misspelt one most likely meant: the nearest by EditDistance, if it is at most
// two letters off (a third of the word for long names), else empty. Ties go to the first.
std::string NearestName(std::string_view word, const std::vector<std::string>& known);

// " (did you mean \"X\"?)" for the nearest known name, or nothing.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& known);

// What to say after "unknown field 'X'": the field it most likely meant, else every field there
// is (" (its fields: a, b)"), or that there are none.
std::string UnknownFieldHint(std::string_view word, const std::vector<std::string>& fields);

}  // namespace engine
