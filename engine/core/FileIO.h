#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Whole-file reading and writing that reports every failure as a sentence instead of throwing
// or pretending: a folder, a missing file, a read error, a full disk. Loaders and tools use
// these so that bad input gives one clear message.

// The bytes of a regular file. False, with `why` ("no such file", "it is a folder, not a file",
// "cannot be read: ..."; the caller names the file), for anything else.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& why);

// Writes the bytes, checking the write, the flush and the close (a full disk shows at any of
// them). On failure what was left of a regular file is removed and `why` says what went wrong
// ("cannot be written: No space left on device"); a device or pipe given as the target is never
// removed.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& why);

}  // namespace engine
