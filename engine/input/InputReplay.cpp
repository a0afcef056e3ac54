/*
 * Writes the input of a run as text, a header line and then one JSON object per event, and feeds
 * such a text back as input. The recorder listens as the observer of Input and flushes line by
 * line; the replayer checks a whole text before it accepts it, then hands out its events frame by
 * frame as the event source of Input. Both sides share the name tables below, so what one writes
 * the other can read. For playback the calls go Load or Parse, then ApplyHeader for the seed and
 * screen size, then Attach.
 */
#include "engine/input/InputReplay.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/services/Screen.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* FORMAT_NAME = "lifelines-replay";
constexpr int MAX_HEADER_LEVEL = 100000;  // as play --level takes
constexpr std::size_t MAX_STAGE_NAME = 200;

struct KindName {
    InputEvent::Kind kind;
    const char* name;
};
// Read in both directions, by NameOf when writing and by KindOf when reading. Renaming an entry
// makes existing recordings unreadable, and a new Kind needs a row here.
constexpr KindName KIND_NAMES[] = {
    {InputEvent::Kind::PointerDown, "down"}, {InputEvent::Kind::PointerMove, "move"},
    {InputEvent::Kind::PointerUp, "up"},     {InputEvent::Kind::Pause, "pause"},
    {InputEvent::Kind::Resume, "resume"},    {InputEvent::Kind::Quit, "quit"},
    {InputEvent::Kind::Key, "key"},          {InputEvent::Kind::KeyUp, "keyup"},
};

// Key codes by name in a recording: a one-character key as itself, or one of these.
struct KeyName {
    int code;
    const char* name;
};
constexpr KeyName KEY_NAMES[] = {
    {InputEvent::KEY_SPACE, "space"},         {InputEvent::KEY_ENTER, "enter"},
    {InputEvent::KEY_ESCAPE, "escape"},       {InputEvent::KEY_F1, "f1"},
    {InputEvent::KEY_BACKSPACE, "backspace"},
};

// The one-character keys a recording writes as themselves (the editor's typed numbers).
bool IsCharacterKey(int code) {
    return (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9') || code == '.' ||
           code == '-' || code == '+';
}

// A table's names as a message lists them: "a, b, c".
template <typename Table>
std::string NameList(const Table& table) {
    std::string out;
    for (const auto& entry : table) {
        if (!out.empty())
            out += ", ";
        out += entry.name;
    }
    return out;
}

// A key code that is neither a character key nor in KEY_NAMES becomes "?", which KeyOf does not
// accept. A new key therefore needs a row in KEY_NAMES before recordings that hold it can be
// loaded.
std::string KeyNameOf(int code) {
    if (IsCharacterKey(code))
        return std::string(1, static_cast<char>(code));
    for (auto& k : KEY_NAMES)
        if (k.code == code)
            return k.name;
    return "?";
}

std::optional<int> KeyOf(const std::string& name) {
    if (name.size() == 1 && IsCharacterKey(static_cast<unsigned char>(name[0])))
        return name[0];
    for (auto& k : KEY_NAMES)
        if (name == k.name)
            return k.code;
    return std::nullopt;
}

const char* NameOf(InputEvent::Kind kind) {
    for (auto& k : KIND_NAMES)
        if (k.kind == kind)
            return k.name;
    return "?";
}

std::optional<InputEvent::Kind> KindOf(const std::string& name) {
    for (auto& k : KIND_NAMES)
        if (name == k.name)
            return k.kind;
    return std::nullopt;
}

bool IsPointer(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::PointerDown || kind == InputEvent::Kind::PointerMove ||
           kind == InputEvent::Kind::PointerUp;
}

// The shortest decimal that reads back as the same float, so a replay sees the exact positions.
Json FloatJson(float f) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    // Widening the float directly would write 0.1f as 0.10000000149011612. Going through its
    // shortest text gives the double 0.1, which is written as 0.1 and still narrows to the same
    // float.
    double d = f;
    if (ec == std::errc())
        std::from_chars(buffer, end, d);
    return Json(d);
}

// Reads a required whole number from lo to hi, both included; out is written only on success. A
// number written with a fraction, such as 2.0, is refused as well.
template <typename T>
bool ReadInteger(const Json& o, const char* key, T& out, T lo, T hi, std::string& why) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) {
        why = std::string("\"") + key + "\" must be a whole number";
        return false;
    }
    // The parser keeps non-negative numbers as unsigned and negative ones as signed, so each is
    // compared in its own type. Read as signed, a value above the int64 range would turn negative;
    // a negative lo cast to unsigned would become huge, hence the lo <= 0 test. With the range 0
    // to 1000, -1 takes the signed branch and fails there.
    const bool inRange =
        it->is_number_unsigned()
            ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(hi) &&
                  (lo <= 0 || it->get<std::uint64_t>() >= static_cast<std::uint64_t>(lo))
            : it->get<std::int64_t>() >= static_cast<std::int64_t>(lo) &&
                  it->get<std::int64_t>() <= static_cast<std::int64_t>(hi);
    if (!inRange) {
        why = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = it->get<T>();
    return true;
}

// Checked after the conversion: 1e300 is a finite double but no float.
bool ReadFloat(const Json& o, const char* key, float& out, std::string& why) {
    auto it = o.find(key);
    // A missing key or a value that is no number becomes NaN, so the one isfinite test covers
    // these cases and overflow alike.
    const float f = it != o.end() && it->is_number() ? static_cast<float>(it->get<double>()) : NAN;
    if (!std::isfinite(f)) {
        why = std::string("\"") + key + "\" must be a number within the float range";
        return false;
    }
    out = f;
    return true;
}

// A whole number of pixels that fits an int.
bool ReadPixels(const Json& j, int& out) {
    if (!j.is_number_integer())
        return false;
    // Only the fit into an int is checked here, so a negative size passes; Parse leaves the
    // sensible range to Screen::CheckSize.
    if (j.is_number_unsigned()
            ? j.get<std::uint64_t>() > INT32_MAX
            : j.get<std::int64_t>() < INT32_MIN || j.get<std::int64_t>() > INT32_MAX)
        return false;
    out = static_cast<int>(j.get<std::int64_t>());
    return true;
}

// An optional "units": "pixels" or "world"; what it says goes into world.
bool ReadUnits(const Json& o, bool& world, std::string& why) {
    auto it = o.find("units");
    // Without the key, world keeps what the caller put there, which is how an event line inherits
    // the units of the header.
    if (it == o.end())
        return true;
    if (it->is_string() && (*it == "pixels" || *it == "world")) {
        world = *it == "world";
        return true;
    }
    why = "\"units\" must be \"pixels\" or \"world\"";
    return false;
}

}  // namespace

std::string InputRecorder::HeaderLine(const ReplayHeader& h) {
    Json j;
    j["format"] = FORMAT_NAME;
    j["version"] = h.version;
    j["seed"] = h.seed;
    j["screen"] = {h.screenWidth, h.screenHeight};
    if (h.worldUnits)
        j["units"] = "world";
    // Level and stage are left out when unset rather than written as 0 or an empty text, because
    // Parse refuses those values when the key is present.
    if (h.level > 0)
        j["level"] = h.level;
    if (!h.stage.empty())
        j["stage"] = h.stage;
    return j.dump();
}

// Gives one line without breaks, such as {"frame":12,"kind":"key","key":"space"}. Pause, resume
// and quit carry only the frame and the kind.
std::string InputRecorder::EventLine(std::uint64_t frame, const InputEvent& e) {
    Json j;
    j["frame"] = frame;
    j["kind"] = NameOf(e.kind);
    if (IsPointer(e.kind)) {
        j["finger"] = e.fingerId;
        j["x"] = FloatJson(e.x);
        j["y"] = FloatJson(e.y);
    }
    if (e.kind == InputEvent::Kind::Key || e.kind == InputEvent::Kind::KeyUp)
        j["key"] = KeyNameOf(e.fingerId);
    return j.dump();
}

bool InputRecorder::Open(const std::filesystem::path& file) {
    // Ends a recording still in progress, so its held lines reach the old file before out_ and
    // file_ are given to the new one.
    Stop();
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        log::Error("Replay: cannot write the recording {}", file.string());
        out_.close();
        return false;
    }
    file_ = file;
    events_ = 0;
    held_.clear();
    // The observer keeps a pointer to this recorder until Stop takes it away, so the recorder must
    // stay in place while it records. Lines are formatted at once even when they are held, and
    // events_ counts held and written ones alike.
    input_.SetEventObserver([this](std::uint64_t frame, const InputEvent& e) {
        if (pending_)
            held_.push_back(EventLine(frame, e));
        else
            WriteLine(EventLine(frame, e));
        ++events_;
    });
    return true;
}

void InputRecorder::WriteLine(const std::string& line) {
    // Flushed line by line, so a run that ends abruptly still leaves the events up to that point
    // in the file.
    out_ << line << '\n' << std::flush;
}

// Puts the header ahead of the held events, because Parse takes the first line that is not blank
// as the header. Clearing pending_ makes later events go straight to the file.
void InputRecorder::WriteHeader() {
    pending_ = false;
    WriteLine(HeaderLine(header_));
    for (const std::string& line : held_)
        WriteLine(line);
    held_.clear();
}

bool InputRecorder::Start(const std::filesystem::path& file, const ReplayHeader& header) {
    if (!Open(file))
        return false;
    header_ = header;
    WriteHeader();
    // An open that succeeded does not prove that the file can be written; the flushed header is
    // the first real test.
    if (!out_) {
        Stop();  // says so
        return false;
    }
    return true;
}

// For a caller that does not know the final header yet. Events wait in memory until SetHeader
// brings it; if that never happens, Stop writes the header given here.
bool InputRecorder::StartDeferred(const std::filesystem::path& file, const ReplayHeader& header) {
    if (!Open(file))
        return false;
    header_ = header;
    // Set after Open, since the Stop inside Open may write an earlier pending header and clear the
    // flag.
    pending_ = true;
    return true;
}

void InputRecorder::SetHeader(const ReplayHeader& header) {
    // Once the header line is in the file it stays as it is, so a later call has no effect.
    if (!pending_)
        return;
    header_ = header;
    WriteHeader();
}

bool InputRecorder::Stop() {
    // Stopping twice, or without a recording, counts as success.
    if (!out_.is_open())
        return true;
    if (pending_)
        WriteHeader();
    input_.SetEventObserver({});
    // A write that failed on the way (a full disk) leaves the stream failed: the file lacks
    // lines from there on, and says so once here rather than passing for a whole recording.
    bool ok = static_cast<bool>(out_);
    out_.close();
    // Closing can fail too, when the last buffered data cannot be written, so the stream is tested
    // once more.
    ok = ok && static_cast<bool>(out_);
    if (!ok)
        log::Error("Replay: cannot write the recording {}: the file is incomplete", file_.string());
    return ok;
}

bool InputReplayer::Load(const std::filesystem::path& file) {
    std::string text;
    std::string why;
    std::error_code ec;
    // The size is checked before anything is read, so an oversized file is never brought into
    // memory. When the size cannot be found, ReadWholeFile gets its turn and supplies the reason.
    if (const auto size = std::filesystem::file_size(file, ec); !ec && size > MAX_FILE_BYTES) {
        error_ = fmt::format("replay {}: the file is {} bytes; a recording is at most {} MB",
                             file.string(), size, MAX_FILE_BYTES >> 20);
        log::Error("{}", error_);
        return false;
    }
    if (!ReadWholeFile(file, text, why)) {
        error_ = "replay " + file.string() + ": cannot open the file: " + why;
        log::Error("{}", error_);
        return false;
    }
    return Parse(text, file.string());
}

// Everything is gathered in local variables and moved into the members only at the end. A text
// that fails leaves the recording loaded before, and its playback, as they were; only error_
// changes.
bool InputReplayer::Parse(const std::string& text, const std::string& sourceName) {
    ReplayHeader header;
    std::vector<RecordedEvent> events;
    std::string why;
    int lineNumber = 0;
    bool sawHeader = false;
    auto fail = [&](const std::string& message) {
        error_ = fmt::format("replay {}:{}: {}", sourceName, lineNumber, message);
        log::Error("{}", error_);
        return false;
    };
    // A pointer may leave the screen a little (a mouse dragged out of the window), never far.
    auto onScreen = [&](const InputEvent& e) {
        const float w = static_cast<float>(header.screenWidth);
        const float h = static_cast<float>(header.screenHeight);
        // For a screen of 1080 by 1920, x may run from -1080 to 2160 and y from -1920 to 3840.
        // This reads the header, so it holds only once the header line has been parsed.
        return e.x >= -w && e.x <= 2.0f * w && e.y >= -h && e.y <= 2.0f * h;
    };

    // Line by line over the text itself: no copy of a large file.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + at, end - at);
        // After a last line without a newline this lies one past the end of the text, which also
        // ends the loop.
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Blank lines are skipped but counted, so the line number in a message matches the file.
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        // With exceptions turned off, a syntax error gives a discarded value, which is reported
        // like any other bad line.
        Json j = Json::parse(line.begin(), line.end(), nullptr, false);
        if (j.is_discarded() || !j.is_object())
            return fail("not a JSON object");

        if (!sawHeader) {
            sawHeader = true;
            auto format = j.find("format");
            if (format == j.end() || !format->is_string() ||
                format->get<std::string>() != FORMAT_NAME)
                return fail(std::string("the first line must be the header with \"format\": \"") +
                            FORMAT_NAME + "\"");
            if (!ReadInteger(j, "version", header.version, 1, 1 << 20, why))
                return fail(why);
            // Checked before the remaining fields, so a recording in another format is refused for
            // its version and not for a field that differs.
            if (header.version != ReplayHeader::FORMAT_VERSION)
                return fail(fmt::format("format version {} is not supported (this build reads {})",
                                        header.version, ReplayHeader::FORMAT_VERSION));
            if (!ReadInteger<std::uint32_t>(j, "seed", header.seed, 0, 0xffffffffu, why))
                return fail(why);
            auto screen = j.find("screen");
            if (screen == j.end() || !screen->is_array() || screen->size() != 2 ||
                !ReadPixels((*screen)[0], header.screenWidth) ||
                !ReadPixels((*screen)[1], header.screenHeight))
                return fail("\"screen\" must be [width, height] in whole pixels");
            if (auto ok = Screen::CheckSize(header.screenWidth, header.screenHeight); !ok)
                return fail(ok.error());
            if (!ReadUnits(j, header.worldUnits, why))
                return fail(why);
            // Older recordings have neither; they play at the level asked for.
            if (j.contains("level") &&
                !ReadInteger(j, "level", header.level, 1, MAX_HEADER_LEVEL, why))
                return fail(why);
            if (auto stage = j.find("stage"); stage != j.end()) {
                if (!stage->is_string() || stage->get<std::string>().empty() ||
                    stage->get<std::string>().size() > MAX_STAGE_NAME)
                    return fail(fmt::format(
                        "\"stage\" must be the name of a stage template (1 to {} characters)",
                        MAX_STAGE_NAME));
                header.stage = stage->get<std::string>();
            }
            continue;
        }

        RecordedEvent r;
        if (!ReadInteger<std::uint64_t>(j, "frame", r.frame, 1, std::uint64_t{1} << 53, why))
            return fail(why);
        // Several events may share a frame. Going back is refused because EventsForFrame walks the
        // list once with a single cursor and would deliver such an event late.
        if (!events.empty() && r.frame < events.back().frame)
            return fail(fmt::format("frame {} comes after frame {}; frames must not go back",
                                    r.frame, events.back().frame));
        auto kind = j.find("kind");
        std::optional<InputEvent::Kind> k;
        if (kind != j.end() && kind->is_string())
            k = KindOf(kind->get<std::string>());
        if (!k)
            return fail("\"kind\" must be one of " + NameList(KIND_NAMES));
        r.event.kind = *k;
        if (IsPointer(*k)) {
            if (!ReadInteger(j, "finger", r.event.fingerId, 0, 1000, why) ||
                !ReadFloat(j, "x", r.event.x, why) || !ReadFloat(j, "y", r.event.y, why))
                return fail(why);
            // The header sets the units for the whole recording, and a line with its own "units"
            // overrides them for that event alone.
            r.world = header.worldUnits;
            if (!ReadUnits(j, r.world, why))
                return fail(why);
            // World-unit points are far smaller than pixels, so the same bound holds them too.
            if (!onScreen(r.event))
                return fail(
                    fmt::format("the pointer at {}, {} is far outside the {}x{} screen "
                                "(at most one screen beyond its edges)",
                                r.event.x, r.event.y, header.screenWidth, header.screenHeight));
        }
        if (*k == InputEvent::Kind::Key || *k == InputEvent::Kind::KeyUp) {
            auto key = j.find("key");
            std::optional<int> code;
            if (key != j.end() && key->is_string())
                code = KeyOf(key->get<std::string>());
            if (!code)
                return fail("\"key\" must be a lower-case letter, a digit, ., - or +, or one of " +
                            NameList(KEY_NAMES));
            r.event.fingerId = *code;
        }
        // Tested before the event is added, so a recording of exactly MAX_EVENTS events is still
        // accepted.
        if (events.size() >= MAX_EVENTS)
            return fail(fmt::format("more than {} events; a recording holds at most that many",
                                    MAX_EVENTS));
        events.push_back(r);
    }
    if (!sawHeader) {
        lineNumber = 1;
        return fail("the file is empty; it must start with the header line");
    }

    // A replayer that was attached lets go of the input here, so a newly loaded recording plays
    // only after another Attach.
    Detach();
    header_ = header;
    events_ = std::move(events);
    next_ = 0;
    loaded_ = true;
    error_.clear();
    return true;
}

// Separate from loading, so that a recording can be read without touching the running game. The
// seed has to be set before the run draws its first random number, or the run departs from the
// recorded one.
void InputReplayer::ApplyHeader() const {
    Random::Global().Seed(header_.seed);
    Screen::Current().SetSize(header_.screenWidth, header_.screenHeight);
}

void InputReplayer::Attach() {
    // Attaching always plays from the first event, also after an earlier playback that stopped
    // halfway.
    next_ = 0;
    input_.SetEventSource(this);
}

void InputReplayer::Detach() {
    // Another source may have been set since; it is left in place.
    if (input_.eventSource() == this)
        input_.SetEventSource(nullptr);
}

void InputReplayer::EventsForFrame(std::uint64_t frame, std::vector<InputEvent>& out) {
    // Events of frames that were passed over are handed out late rather than lost. With events at
    // frames 3, 3 and 5, a call for frame 4 gives both of the first two, and the third waits for
    // frame 5.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const RecordedEvent& r = events_[next_++];
        InputEvent e = r.event;
        // Converted when the event is due and not at load, so the mapping used is the one in force
        // at that moment. Without a worldToScreen_ function the coordinates pass through
        // unchanged.
        if (r.world && worldToScreen_) {
            const Vector2 p = worldToScreen_({e.x, e.y});
            e.x = p.x;
            e.y = p.y;
        }
        out.push_back(e);
    }
}

}  // namespace engine
