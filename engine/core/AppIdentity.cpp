/*
 * Holds the process-wide identity in a function-local static, which starts with the defaults and
 * is replaced whole by Set.
 */
#include "engine/core/AppIdentity.h"

#include <utility>

namespace engine {

namespace {
AppIdentity& Held() {
    static AppIdentity identity;
    return identity;
}
}  // namespace

const AppIdentity& AppIdentity::Current() {
    return Held();
}

void AppIdentity::Set(AppIdentity identity) {
    Held() = std::move(identity);
}

}  // namespace engine
