#pragma once

#include <string>

namespace engine {

// The shortest decimal text that reads back as exactly `f` ("0.3" for 0.3f, not
// "0.30000001192092896"; "1e+20", "inf", "nan" as the standard library spells them).
std::string ShortestText(float f);

// The double that text reads as. Hand a float to a JSON writer through this, and the file shows
// the float's shortest decimal (0.3, not 0.30000001192092896) and reads back as the same float.
double ShortestDouble(float f);

}  // namespace engine
