#pragma once

#include <string>
#include <string_view>

namespace engine {

// The fully qualified C++ name of T ("GameManager", "engine::Rigidbody2D"), as the compiler spells
// it.
template <typename T>
std::string_view TypeName() {
#if defined(__clang__) || defined(__GNUC__)
    std::string_view p = __PRETTY_FUNCTION__;
    // "std::string_view engine::TypeName() [with T = Foo; std::string_view = ...]" (gcc)
    // "std::string_view engine::TypeName() [T = Foo]" (clang)
    auto start = p.find("T = ");
    if (start == std::string_view::npos)
        return p;
    start += 4;
    auto end = p.find_first_of(";]", start);
    return p.substr(start, end - start);
#else
#error "TypeName needs gcc or clang"
#endif
}

}  // namespace engine
