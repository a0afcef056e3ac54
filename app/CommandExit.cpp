#include "app/CommandExit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace app {

void FinishWithJson(const nlohmann::ordered_json& result) {
    std::cout << result.dump() << '\n';
    std::cout.flush();
    std::exit(0);
}

void RefuseCommand(const char* command, const std::string& line) {
    std::cout.flush();
    std::fprintf(stderr, "lifelines: %s: %s\n", command, line.c_str());
    std::exit(1);
}

}  // namespace app
