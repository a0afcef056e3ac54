#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/FrameSystem.h"

namespace engine {

class Scene;

// Answer to one raw-file request.
struct RawFileResult {
    std::vector<std::uint8_t> bytes;
    std::string error;      // empty when the file was read
    bool notFound = false;  // the error is that there is no such file

    bool ok() const { return error.empty(); }
};

// The packaged raw files (tables and other files shipped with the game), requested by a path
// relative to the packaged resources, e.g. "Table/Table_Config.csv". On desktop they are plain
// files and the answer comes at once; a phone build may have to fetch them, answering in a
// later frame. Callers that must work with both ask `synchronous()` and, when it is false,
// poll from a routine until their callback has run.
class RawFileSource {
  public:
    using Callback = std::function<void(RawFileResult)>;

    virtual ~RawFileSource() = default;

    // True when Request always answers before it returns.
    virtual bool synchronous() const = 0;
    // Answers exactly once, on the main thread. Paths that are absolute or climb out of the
    // resources with ".." are refused with an error.
    virtual void Request(const std::string& path, Callback done) = 0;

    // The source the game uses: the one set with SetCurrent, else a LocalRawFileSource over
    // Paths::AssetsDir().
    static RawFileSource& Current();
    // Not owned; none restores the local default.
    static void SetCurrent(RawFileSource* source);

    // The error of a path that must not be served, or empty.
    static std::string CheckPath(const std::string& path);
};

// Plain files under a folder, read at once.
class LocalRawFileSource : public RawFileSource {
  public:
    // Without a root, files are looked up under Paths::AssetsDir() as it is at each request.
    LocalRawFileSource() = default;
    explicit LocalRawFileSource(std::filesystem::path root) : root_(std::move(root)) {}

    bool synchronous() const override { return true; }
    void Request(const std::string& path, Callback done) override;

    std::filesystem::path root() const;
    // Reads a whole file; the error names the file.
    static RawFileResult ReadFile(const std::filesystem::path& file);

  private:
    std::filesystem::path root_;
};

// Plain files answered a number of frames later, as a platform that fetches its packaged files
// does. The files are read when the answer is due. Registered with the scene as a frame system;
// requests still pending when it is destroyed are answered with an error.
class DeferredRawFileSource : public RawFileSource, public FrameSystem {
  public:
    explicit DeferredRawFileSource(Scene& scene, int delayFrames = 1,
                                   std::filesystem::path root = {});
    ~DeferredRawFileSource() override;
    DeferredRawFileSource(const DeferredRawFileSource&) = delete;
    DeferredRawFileSource& operator=(const DeferredRawFileSource&) = delete;

    bool synchronous() const override { return false; }
    void Request(const std::string& path, Callback done) override;

    // Frames after the request's frame at which this path is answered (at least 1).
    void SetDelayFrames(const std::string& path, int frames);
    std::size_t pending() const { return pending_.size(); }

    FrameOrder frameOrder() const override { return FrameOrder::RawFiles; }
    void BeginFrame(Scene& scene) override;

  private:
    struct Pending {
        std::string path;
        Callback done;
        std::uint64_t dueFrame = 0;
    };

    Scene& scene_;
    int delayFrames_;
    LocalRawFileSource files_;
    std::map<std::string, int> delays_;
    std::vector<Pending> pending_;
};

// Makes a source the current one for its lifetime (tests, tools).
class ScopedRawFileSource {
  public:
    explicit ScopedRawFileSource(RawFileSource& source);
    ~ScopedRawFileSource();
    ScopedRawFileSource(const ScopedRawFileSource&) = delete;
    ScopedRawFileSource& operator=(const ScopedRawFileSource&) = delete;

  private:
    RawFileSource* previous_;
};

}  // namespace engine
