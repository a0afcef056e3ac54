/*
 * Turns service records into JSON lines, appends them to a file, and keeps a bounded tail with
 * running counts in memory. ToJsonLine prints whatever frame and time hold, so Stamp has to run
 * before a record is appended or both show as zero. The file and the tail share no state: a failed
 * append leaves the tail and its counts as they were.
 */
#include "engine/services/ServiceRecord.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the c < 0x20
        // test below; unsigned, they are copied through unchanged.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20)
                    out += fmt::format("\\u{:04x}", c);
                else
                    out += ch;
        }
    }
    out += '"';
}

}  // namespace

std::string ServiceRecord::ToJsonLine() const {
    std::string out = "{\"source\":";
    AppendQuoted(out, source);
    out += ",\"kind\":";
    AppendQuoted(out, kind);
    out += ",\"name\":";
    AppendQuoted(out, name);
    if (value) {
        out += ",\"value\":";
        // JSON has no NaN or infinity, so those become null and the line still parses.
        out += std::isfinite(*value) ? fmt::format("{}", *value) : "null";
    }
    out += ",\"parameters\":{";
    bool first = true;
    for (const auto& [key, text] : parameters) {
        if (!first)
            out += ',';
        first = false;
        AppendQuoted(out, key);
        out += ':';
        AppendQuoted(out, text);
    }
    out += fmt::format("}},\"frame\":{},\"time\":{}}}", frame, time);
    return out;
}

void ServiceRecord::Stamp() {
    if (const Scene* scene = Scene::Current()) {
        frame = scene->time.frameCount;
        time = scene->time.realtimeSinceStartup;
    } else {
        frame = 0;
        time = 0.0;
    }
}

std::filesystem::path ServiceEventFile::path() const {
    return (folder_.empty() ? Paths::DataDir() : folder_) / FILE_NAME;
}

bool ServiceEventFile::Append(const ServiceRecord& record) {
    const std::filesystem::path file = path();
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (out) {
        out << record.ToJsonLine() << '\n';
        // Forces buffered bytes out now, so that a write error shows in the stream state tested
        // next.
        out.flush();
    }
    if (!out) {
        if (!failing_)
            log::Error("cannot append to {}: {}; service records are kept in memory only",
                       file.string(), std::strerror(errno));
        failing_ = true;
        return false;
    }
    failing_ = false;
    return true;
}

void ServiceRecordTail::Add(ServiceRecord record) {
    // Counted before the move below, which may empty the record's strings.
    ++counts_[{record.kind, record.name}];
    if (records_.size() >= CAPACITY)
        records_.pop_front();
    records_.push_back(std::move(record));
}

int ServiceRecordTail::Count(const std::string& name, const std::string& kind) const {
    int n = 0;
    for (const auto& [key, count] : counts_)
        if (key.second == name && (kind.empty() || key.first == kind))
            n += count;
    return n;
}

}  // namespace engine
