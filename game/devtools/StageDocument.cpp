/*
 * Holds one stage file as its leading comment text plus a JSON value, with an undo and redo
 * history of whole JSON values. Parse splits a file into the two parts and Format joins them
 * again. Edits go through Change, which adds a history step, or Amend, which overwrites the
 * current state within the last step. Undo, Redo and Revert move between the stored states.
 */
#include "game/devtools/StageDocument.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace {

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    // Stripping '\r' lets a blank line of a file with Windows line ends count as blank.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

}  // namespace

engine::Result<StageDocument> StageDocument::Parse(std::string_view text, std::string source) {
    StageDocument doc;
    doc.source_ = std::move(source);
    // The leading comment: whole lines that are blank or start with "//", kept as written.
    std::size_t at = 0;
    // Stops with at on the first line that is neither blank nor a comment, or at the end of the
    // text. For "// a", an empty line and "{", at becomes 5, then 6, and stays there. A file of
    // comments alone leaves an empty body, which fails below as a syntax error.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string_view line =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        std::string_view trimmed = Trimmed(line);
        if (!trimmed.empty() && !trimmed.starts_with("//"))
            break;
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    doc.comment_ = std::string(text.substr(0, at));
    const std::string_view body = text.substr(at);
    // The line of the file on which the body starts, counted from 1: two newlines before it give
    // 3.
    const int firstLine = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
    try {
        // The last argument refuses comments. The parser would drop them, and Format could not
        // write them back.
        doc.json_ = Json::parse(body.begin(), body.end(), nullptr, true, false);
    } catch (const Json::parse_error& plain) {
        // A comment inside the JSON parses once comments are allowed: say where it is.
        bool onlyComments = true;
        // The second parse just tells the two failures apart: if the text parses with comments
        // allowed, comments were the sole trouble. Its result is thrown away.
        try {
            const Json withComments = Json::parse(body.begin(), body.end(), nullptr, true, true);
            onlyComments = !withComments.is_discarded();
        } catch (const Json::parse_error&) {
            onlyComments = false;
        }
        if (!onlyComments)
            return engine::Result<StageDocument>::Fail(
                fmt::format("{}: JSON syntax error: {}", doc.source_, plain.what()));
        int line = firstLine;
        for (std::size_t i = 0; i + 1 < body.size(); ++i) {
            if (body[i] == '\n')
                ++line;
            if (body[i] == '/' && (body[i + 1] == '/' || body[i + 1] == '*'))
                break;
        }
        return engine::Result<StageDocument>::Fail(fmt::format(
            "{}:{}: a comment inside the stage's JSON would be lost on save; move it to the "
            "comment lines that lead the file",
            doc.source_, line));
    }
    // Valid JSON may also be an array or a bare value, which is refused here.
    if (!doc.json_.is_object())
        return engine::Result<StageDocument>::Fail(doc.source_ + ": a stage is one JSON object");
    return engine::Result<StageDocument>::Ok(std::move(doc));
}

StageDocument StageDocument::New(const std::string& name) {
    StageDocument doc;
    doc.source_ = "Prefabs/Stage/" + name + ".json";
    doc.comment_ = "// " + name + ": made in the stage editor.\n";
    auto point = [](double x, double y) { return Json::array({x, y}); };
    Json root = Json::object();
    root["name"] = name;
    root["components"] = Json::array({Json{{"type", "StageManager"},
                                           {"StageText", Json{{"ref", "StageText"}}},
                                           {"BorderLine01", point(-2, -3.8)},
                                           {"BorderLine02", point(2, 3.8)}},
                                      Json{{"type", "ObjectManager"}}});
    root["children"] = Json::array(
        {Json{{"name", "Background"},
              {"position", point(0, 0)},
              {"scale", 1.3},
              {"components", Json::array({Json{{"type", "SpriteRenderer"},
                                               {"atlas", "Image/Backgrounds/Background_01.json"},
                                               {"sprite", "Background_01"},
                                               {"sortingOrder", -100}}})}},
         Json{
             {"name", "StageText"},
             {"position", point(0, 3.4)},
             {"components",
              Json::array({Json{
                  {"type", "TextLabel"}, {"text", ""}, {"fontSize", 0.3}, {"color", "#FFFFFF"}}})}},
         Json{{"name", "Walls"}, {"children", Json::array()}},
         Json{{"name", "Spawners"}, {"children", Json::array()}},
         Json{{"name", "Objects"}, {"children", Json::array()}},
         Json{{"name", "Lines"}, {"children", Json::array()}}});
    doc.json_ = std::move(root);
    // A new document counts as changed from the start, though its history is empty and Undo
    // returns false.
    doc.dirty_ = true;
    return doc;
}

std::string StageDocument::Format() const {
    // The comment goes out exactly as read, while the JSON is laid out afresh with an indent of 2,
    // so hand-made spacing in the body doesn't survive.
    return comment_ + json_.dump(2) + "\n";
}

void StageDocument::Change(Json next) {
    // An edit that changes nothing adds no undo step and keeps the redo states.
    if (next == json_)
        return;
    undo_.push_back(std::exchange(json_, std::move(next)));
    // The oldest state is dropped beyond HISTORY steps, which bounds the memory held by these full
    // copies.
    if (undo_.size() > HISTORY)
        undo_.pop_front();
    // The redo states followed from the state just left, so they no longer fit after a new edit.
    redo_.clear();
    dirty_ = true;
}

void StageDocument::Amend(Json next) {
    // With no step to extend, Change is used so that the starting state is kept for Undo.
    // Otherwise the history stays as it is: after Change from A to B and Amend to C, one Undo
    // leads back to A.
    if (undo_.empty()) {
        Change(std::move(next));
        return;
    }
    json_ = std::move(next);
    dirty_ = true;
}

bool StageDocument::Undo() {
    if (undo_.empty())
        return false;
    // The current state moves to the redo list as the last undo state takes its place: with A
    // stored and B current, A becomes current and B waits for Redo.
    redo_.push_back(std::exchange(json_, std::move(undo_.back())));
    undo_.pop_back();
    dirty_ = true;
    return true;
}

bool StageDocument::Revert() {
    if (undo_.empty())
        return false;
    // Unlike Undo, the current state is discarded, so Redo can't bring it back.
    json_ = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool StageDocument::Redo() {
    if (redo_.empty())
        return false;
    // No trim to HISTORY is needed: a state gets into redo_ by leaving undo_, and Change empties
    // redo_, so the two together stay within the limit.
    undo_.push_back(std::exchange(json_, std::move(redo_.back())));
    redo_.pop_back();
    dirty_ = true;
    return true;
}
