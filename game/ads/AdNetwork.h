#pragma once

// The mediation client, as far as start-up uses it today: initialisation and the banner are
// recorded, and the tablet test reads the simulated screen. The client itself comes with the ads'
// own work.
class AdNetwork {
  public:
    AdNetwork() = delete;

    static void Initialize();
    static void ShowBanner(bool show);
    static bool IsTablet();

    static bool initialized();
    static bool bannerShown();
    // Start-up state back to none (tests).
    static void ResetForTests();
};
