#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"

namespace engine {

// What a recording needs to be played back as it was made: the random seed and the screen.
struct ReplayHeader {
    static constexpr int FORMAT_VERSION = 1;

    int version = FORMAT_VERSION;
    std::uint32_t seed = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    // The pointer events' x and y are world units rather than screen pixels (the header's
    // "units": "world"); an event may say otherwise with a "units" of its own.
    bool worldUnits = false;
    // The level and the stage template the recording was made on; 0 and empty in recordings
    // made before these were kept, which still play.
    int level = 0;
    std::string stage;
};

struct RecordedEvent {
    std::uint64_t frame = 0;
    InputEvent event;
    // x and y are a point of the world, turned into screen pixels as the event is fed.
    bool world = false;
};

// Writes every event handed to the input system, with its frame number, to a JSON-lines file
// (docs/replay-format.md). Each line is flushed as it is written, so a killed run keeps what it
// recorded.
class InputRecorder {
  public:
    explicit InputRecorder(Input& input = Input::Instance()) : input_(input) {}
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder() { Stop(); }

    // Writes the header and starts observing the input system; false (logged) when the file
    // cannot be written.
    bool Start(const std::filesystem::path& file, const ReplayHeader& header);
    // As Start, but the header waits until SetHeader (the game knows its level only once it has
    // started): events seen before then are held and written after it. Stop writes a header that
    // is still waiting as it stands.
    bool StartDeferred(const std::filesystem::path& file, const ReplayHeader& header);
    void SetHeader(const ReplayHeader& header);
    bool headerWritten() const { return !pending_; }
    // Ends the recording; false (logged) when some of it could not be written.
    bool Stop();
    bool recording() const { return out_.is_open(); }
    int eventCount() const { return events_; }

    static std::string HeaderLine(const ReplayHeader& header);
    static std::string EventLine(std::uint64_t frame, const InputEvent& event);

  private:
    bool Open(const std::filesystem::path& file);
    void WriteLine(const std::string& line);
    void WriteHeader();

    Input& input_;
    std::ofstream out_;
    std::filesystem::path file_;
    ReplayHeader header_;
    bool pending_ = false;
    std::vector<std::string> held_;
    int events_ = 0;
};

// Feeds recorded events to the input system at their frames. A file that does not parse is
// refused as a whole, with one logged message naming the file and line.
class InputReplayer : public InputEventSource {
  public:
    // Limits that keep a hostile or broken recording from exhausting the program: a file larger
    // than MAX_FILE_BYTES or holding more than MAX_EVENTS events is refused (a real session
    // makes a few events a frame: an hour of play stays far below both), and so is a pointer
    // more than one screen beyond the recorded screen's edges.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 128u << 20;
    static constexpr std::size_t MAX_EVENTS = 1'000'000;

    explicit InputReplayer(Input& input = Input::Instance()) : input_(input) {}
    InputReplayer(const InputReplayer&) = delete;
    InputReplayer& operator=(const InputReplayer&) = delete;
    ~InputReplayer() override { Detach(); }

    // Replaces what was loaded only on success; the message of a failure is in lastError().
    bool Load(const std::filesystem::path& file);
    bool Parse(const std::string& text, const std::string& sourceName);

    // Seeds the global random source and sizes the current screen as recorded.
    void ApplyHeader() const;
    // Starts feeding the input system: events go in at BeginFrame of their frame.
    void Attach();
    void Detach();
    // How a point of the world becomes screen pixels when its event is fed: the game's main
    // camera, asked at that frame. Without it, world events are fed as they are.
    void SetWorldToScreen(std::function<Vector2(Vector2)> convert) {
        worldToScreen_ = std::move(convert);
    }

    const ReplayHeader& header() const { return header_; }
    const std::vector<RecordedEvent>& events() const { return events_; }
    bool loaded() const { return loaded_; }
    // Every event has been handed over.
    bool finished() const { return next_ >= events_.size(); }
    std::uint64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }
    const std::string& lastError() const { return error_; }

    void EventsForFrame(std::uint64_t frame, std::vector<InputEvent>& out) override;

  private:
    Input& input_;
    ReplayHeader header_;
    std::vector<RecordedEvent> events_;
    std::size_t next_ = 0;
    std::function<Vector2(Vector2)> worldToScreen_;
    bool loaded_ = false;
    std::string error_;
};

}  // namespace engine
