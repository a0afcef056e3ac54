/*
 * Measures how far apart two words are and turns the nearest known word into a hint for an error
 * message. UnknownFieldHint falls back to listing the fields when DidYouMean finds nothing close
 * enough.
 */
#include "engine/core/Spelling.h"

#include <algorithm>

namespace engine {

std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // One row serves for the whole table: until it is overwritten, row[j] is the distance for
        // the first i - 1 letters of a, and diagonal keeps the old row[j - 1].
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string NearestName(std::string_view word, const std::vector<std::string>& known) {
    // A word of 12 letters may be 4 off, one of 5 letters 2. best starts one above the limit so
    // that d < best still admits the limit itself.
    const std::size_t limit = std::max<std::size_t>(2, word.size() / 3);
    std::string nearest;
    std::size_t best = limit + 1;
    for (const std::string& name : known)
        if (std::size_t d = EditDistance(word, name); d < best && name != word)
            best = d, nearest = name;
    return nearest;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& known) {
    std::string nearest = NearestName(word, known);
    return nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)";
}

std::string UnknownFieldHint(std::string_view word, const std::vector<std::string>& fields) {
    if (std::string hint = DidYouMean(word, fields); !hint.empty())
        return hint;
    if (fields.empty())
        return " (it has no fields)";
    std::string known;
    for (const std::string& f : fields)
        known += (known.empty() ? "" : ", ") + f;
    return " (its fields: " + known + ")";
}

}  // namespace engine
