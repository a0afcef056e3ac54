#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace app {

// How the viewing tools (gallery, uidemo) end: their JSON on stdout and exit 0, or one line on
// stderr ("lifelines: <command>: <why>") and exit 1.
[[noreturn]] void FinishWithJson(const nlohmann::ordered_json& result);
[[noreturn]] void RefuseCommand(const char* command, const std::string& line);

}  // namespace app
