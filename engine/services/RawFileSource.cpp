/*
 * Reads packaged files by relative path and hands the result to a callback, either at once or some
 * frames later. The local source checks the path, joins it to its root and reads the file; the
 * deferred one queues requests and passes them to its own local source when their frame comes. The
 * current source is a plain pointer that is not owned, so whoever sets it must keep the source
 * alive.
 */
#include "engine/services/RawFileSource.h"

#include <string>

#include "engine/core/FileIO.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
RawFileSource* g_current = nullptr;

RawFileResult Refused(std::string error) {
    RawFileResult r;
    r.error = std::move(error);
    return r;
}
}  // namespace

RawFileSource& RawFileSource::Current() {
    static LocalRawFileSource local;
    return g_current ? *g_current : local;
}

void RawFileSource::SetCurrent(RawFileSource* source) {
    g_current = source;
}

std::string RawFileSource::CheckPath(const std::string& path) {
    if (path.empty())
        return "empty raw-file path";
    std::filesystem::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        return "raw-file path '" + path + "' must be relative to the packaged resources";
    // Any ".." part is refused, even in "a/../b", which would stay inside.
    for (const auto& part : p)
        if (part == "..")
            return "raw-file path '" + path + "' leaves the packaged resources";
    return {};
}

std::filesystem::path LocalRawFileSource::root() const {
    return root_.empty() ? Paths::AssetsDir() : root_;
}

RawFileResult LocalRawFileSource::ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        RawFileResult r;
        // Tells an absent path from one that exists but is no regular file, such as a folder; only
        // the former sets notFound.
        r.notFound = !std::filesystem::exists(file, ec);
        r.error = r.notFound ? "no file " + file.string() : file.string() + " is not a file";
        return r;
    }
    std::string bytes;
    std::string why;
    if (!ReadWholeFile(file, bytes, why))
        return Refused(file.string() + ": " + why);
    RawFileResult r;
    r.bytes.assign(bytes.begin(), bytes.end());
    return r;
}

void LocalRawFileSource::Request(const std::string& path, Callback done) {
    // Must come before the join below: joining an absolute path to the root would discard the
    // root.
    if (std::string refused = CheckPath(path); !refused.empty()) {
        done(Refused(std::move(refused)));
        return;
    }
    done(ReadFile(root() / path));
}

DeferredRawFileSource::DeferredRawFileSource(Scene& scene, int delayFrames,
                                             std::filesystem::path root)
    : scene_(scene), delayFrames_(delayFrames < 1 ? 1 : delayFrames), files_(std::move(root)) {
    // The scene is used again in the destructor, so it has to outlive this source.
    scene_.AddSystem(this);
}

DeferredRawFileSource::~DeferredRawFileSource() {
    scene_.RemoveSystem(this);
    std::vector<Pending> left;
    left.swap(pending_);
    for (auto& p : left)
        p.done(Refused("raw-file source closed before answering " + p.path));
}

void DeferredRawFileSource::SetDelayFrames(const std::string& path, int frames) {
    delays_[path] = frames < 1 ? 1 : frames;
}

void DeferredRawFileSource::Request(const std::string& path, Callback done) {
    auto it = delays_.find(path);
    int delay = it != delays_.end() ? it->second : delayFrames_;
    // The delay is fixed here: asked at frame 10 with a delay of 3, the answer is due at frame 13,
    // and a later SetDelayFrames does not move it.
    pending_.push_back({path, std::move(done), scene_.time.frameCount + delay});
}

void DeferredRawFileSource::BeginFrame(Scene& scene) {
    // Answer in request order among those due; a callback may make new requests.
    std::vector<Pending> due;
    // Due requests are moved out before any callback runs, because a callback that calls Request
    // appends to pending_ and would invalidate the iterators.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->dueFrame <= scene.time.frameCount) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due)
        files_.Request(p.path, std::move(p.done));
}

ScopedRawFileSource::ScopedRawFileSource(RawFileSource& source) : previous_(g_current) {
    g_current = &source;
}

// Puts back the pointer seen at construction, so nested scopes must end in reverse order.
ScopedRawFileSource::~ScopedRawFileSource() {
    g_current = previous_;
}

}  // namespace engine
