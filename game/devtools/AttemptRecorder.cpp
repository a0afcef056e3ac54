/*
 * Cuts the stream of input events into attempts. Observe buffers what the input reports; Update
 * opens an attempt when drawing turns on, moves the buffer into it and closes it on a clear or
 * fail. ReplayText then turns a kept attempt into replay lines.
 */
#include "game/devtools/AttemptRecorder.h"

#include <set>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/devtools/StageOnField.h"
#include "game/drawing/LineFactory.h"

void AttemptRecorder::Awake() {
    engine::Input::Instance().SetToolObserver(
        [this](std::uint64_t frame, const engine::InputEvent& e) { Observe(frame, e); });
}

void AttemptRecorder::OnDestroy() {
    // The observer captured this component, so it is removed before the component goes; otherwise
    // the input would call into a destroyed object.
    engine::Input::Instance().SetToolObserver({});
}

void AttemptRecorder::Observe(std::uint64_t frame, const engine::InputEvent& event) {
    frameEvents_.push_back({frame, event});
}

void AttemptRecorder::Update() {
    const std::uint64_t frame = scene().time.frameCount;
    // Only this frame's events can still belong to an attempt that begins now.
    std::erase_if(frameEvents_,
                  [frame](const engine::RecordedEvent& e) { return e.frame < frame; });
    GameManager* game = GameManager::IsInstance() ? GameManager::instance() : nullptr;
    LineFactory* lines = LineFactory::IsInstance() ? LineFactory::instance() : nullptr;
    const bool drawing = lines && lines->drawing();
    // Drawing must turn on, not merely be on, so an attempt isn't restarted every frame. The fresh
    // Attempt also resets endFrame to 0, which lets recording run again.
    if (drawing && !drawingBefore_ && game) {
        attempt_ = Attempt{};
        attempt_.level = game->CurrentStageNo();
        attempt_.prefab = StagePrefabOnField();
        attempt_.startFrame = frame;
        started_ = true;
    }
    drawingBefore_ = drawing;
    // An ended attempt takes no more events, but stays readable through last() until the next
    // start.
    if (!started_ || attempt_.endFrame != 0)
        return;
    attempt_.events.insert(attempt_.events.end(), frameEvents_.begin(), frameEvents_.end());
    frameEvents_.clear();
    if (game && (game->m_stageClear || game->m_stageFail)) {
        attempt_.endFrame = frame;
        attempt_.cleared = game->m_stageClear;
        attempt_.failed = game->m_stageFail;
    }
}

std::string AttemptRecorder::ReplayText(const Attempt& attempt, const engine::ReplayHeader& header,
                                        std::uint64_t freshStartFrame) {
    using Kind = engine::InputEvent::Kind;
    std::string text = engine::InputRecorder::HeaderLine(header) + "\n";
    std::set<int> down;  // fingers pressed since the start
    for (const engine::RecordedEvent& e : attempt.events) {
        const bool pointer = e.event.kind == Kind::PointerDown ||
                             e.event.kind == Kind::PointerMove || e.event.kind == Kind::PointerUp;
        // Leaving the window or closing it is not part of a solution.
        if (!pointer && e.event.kind != Kind::Key)
            continue;
        if (pointer) {
            // A move or release passes only while its finger's press is in this recording.
            if (e.event.kind == Kind::PointerDown)
                down.insert(e.event.fingerId);
            else if (!down.contains(e.event.fingerId))
                continue;
            if (e.event.kind == Kind::PointerUp)
                down.erase(e.event.fingerId);
        }
        // With startFrame 300 and freshStartFrame 40, an event of frame 312 is written as frame
        // 52.
        text += engine::InputRecorder::EventLine(e.frame - attempt.startFrame + freshStartFrame,
                                                 e.event) +
                "\n";
    }
    return text;
}
