#include "game/ads/AdNetwork.h"

#include "engine/services/Screen.h"

namespace {
bool g_initialized = false;
bool g_banner = false;
}  // namespace

void AdNetwork::Initialize() {
    g_initialized = true;
}

void AdNetwork::ShowBanner(bool show) {
    g_banner = show;
}

bool AdNetwork::IsTablet() {
    return engine::Screen::Current().isTablet();
}

bool AdNetwork::initialized() {
    return g_initialized;
}

bool AdNetwork::bannerShown() {
    return g_banner;
}

void AdNetwork::ResetForTests() {
    g_initialized = false;
    g_banner = false;
}
