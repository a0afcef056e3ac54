/*
 * Reads and writes whole files through C stdio and turns each failure into a sentence in `why`.
 * Reading fills a local buffer and moves it to `out` only at the end, so a failed read leaves
 * `out` unchanged.
 */
#include "engine/core/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine {

namespace {
std::string ErrnoText(int error) {
    return std::strerror(error);
}
}  // namespace

bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status)) {
        why = "no such file";
        return false;
    }
    // On POSIX systems a folder can be opened for reading and fails only at the first read, so it
    // is caught here.
    if (fs::is_directory(status)) {
        why = "it is a folder, not a file";
        return false;
    }
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        why = "cannot be opened: " + ErrnoText(errno);
        return false;
    }
    std::string bytes;
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, n);
    const bool failed = std::ferror(in) != 0;
    // Saved at once, because fclose may change errno.
    const int error = errno;
    std::fclose(in);
    if (failed) {
        why = "cannot be read: " + ErrnoText(error);
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& why) {
    namespace fs = std::filesystem;
    std::FILE* outFile = std::fopen(file.c_str(), "wb");
    if (!outFile) {
        why = "cannot be written: " + ErrnoText(errno);
        return false;
    }
    // Cleared so that an older error is not reported; EIO is used when a failing call sets none.
    errno = 0;
    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), outFile) != bytes.size() ||
        std::fflush(outFile) != 0)
        error = errno != 0 ? errno : EIO;
    // Closes even after a failed write, but keeps the first error.
    if (std::fclose(outFile) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error == 0)
        return true;
    why = "cannot be written: " + ErrnoText(error);
    std::error_code ec;
    if (fs::is_regular_file(file, ec))
        fs::remove(file, ec);
    return false;
}

}  // namespace engine
