#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

// A stage template as the editor holds it: the file's JSON with its keys in the order written,
// the comment lines that lead the file, and nested templates as the entries that place them
// (never expanded). Saving writes the house style of the shipped stages: the leading comment,
// then the JSON indented by two spaces with every list and object broken over lines, then one
// line end. A shipped stage opened and saved unchanged is the same file, byte for byte.
//
// Edits replace the whole JSON and keep the one before, so that undo and redo walk back and
// forth through at least HISTORY steps.
class StageDocument {
  public:
    using Json = nlohmann::ordered_json;
    static constexpr std::size_t HISTORY = 200;

    // Reads a stage file's text. Comments are kept only where they lead the file ("//" lines
    // before the JSON); a comment inside the JSON would be lost on save, so such a file is
    // refused with the line to move.
    static engine::Result<StageDocument> Parse(std::string_view text, std::string source);
    // A new stage of that name: the controller and registry on the root, the background and the
    // stage's text, the play field's border, and empty groups for walls and objects.
    static StageDocument New(const std::string& name);

    // The file as saved: the house style described above.
    std::string Format() const;

    const Json& json() const { return json_; }
    const std::string& source() const { return source_; }
    const std::string& leadingComment() const { return comment_; }

    // Replaces the JSON, keeping the current one for Undo; clears what Redo would bring back.
    void Change(Json next);
    // Replaces the JSON as part of the last step (a drag in progress): no new undo step.
    void Amend(Json next);
    bool Undo();
    bool Redo();
    // Takes back the last step for good (a refused edit): nothing for Redo to bring back.
    bool Revert();
    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }
    // Whether anything changed since the file was read or last marked saved.
    bool dirty() const { return dirty_; }
    void MarkSaved() { dirty_ = false; }

  private:
    std::string source_;
    std::string comment_;
    Json json_;
    std::deque<Json> undo_;
    std::deque<Json> redo_;
    bool dirty_ = false;
};
