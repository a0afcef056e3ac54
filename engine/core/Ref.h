#pragma once

#include <memory>

namespace engine {

// Shared by an object or component and every Ref to it; cleared when it is destroyed.
struct LifeToken {
    bool alive = true;
};

// A reference to an object or component that reads as null once its target is destroyed, so
// that fields holding other objects never dangle.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}           // NOLINT: a null Ref reads like a null pointer
    Ref(T* target) : ptr_(target) {  // NOLINT: as convenient as a pointer
        if (target)
            token_ = target->lifeToken();
    }

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
