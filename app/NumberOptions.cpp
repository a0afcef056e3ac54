#include "app/NumberOptions.h"

#include <string>

namespace app {

CLI::Validator Decimal() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::size_t digits = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
            if (digits == text.size() ||
                text.find_first_not_of("0123456789", digits) != std::string::npos)
                return "'" + text + "' is not a whole decimal number";
            // Leading zeros go, so that the conversion behind never reads the rest as octal.
            const std::size_t first = text.find_first_not_of('0', digits);
            text.erase(digits, (first == std::string::npos ? text.size() - 1 : first) - digits);
            return {};
        },
        "", "DECIMAL");
}

}  // namespace app
