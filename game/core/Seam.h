#pragma once

// A seam between layers: an interface that a lower layer calls and a higher one implements.
// The higher layer (the game controller, the screens) installs how its implementation is
// found, so the caller never names the class that implements it, and no include runs upward.
//
//   Seam<StageBooks>::Install({&FindOrCreate, &IfAny});   // the flow layer, at start-up
//   if (StageBooks* books = Seam<StageBooks>::Get()) ...  // the world
//
// Until something is installed both lookups give null, and every caller treats null as "no
// game around" (a test of one piece, a tool that builds a stage without the game).
template <typename Interface>
class Seam {
  public:
    struct Provider {
        Interface* (*get)() = nullptr;       // found, or created on first use, as its owner does
        Interface* (*existing)() = nullptr;  // only one that exists already
    };

    static void Install(Provider provider) { provider_ = provider; }
    static void Uninstall() { provider_ = {}; }

    // The implementation, found or created as its owner does; null when none can be.
    static Interface* Get() { return provider_.get ? provider_.get() : nullptr; }
    // The implementation if one exists now. Never creates one.
    static Interface* Existing() { return provider_.existing ? provider_.existing() : nullptr; }

  private:
    static inline Provider provider_{};
};
