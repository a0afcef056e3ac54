/*
 * Checks at compile time that the shared enumerations keep the values and names other code depends
 * on; it adds nothing at run time.
 */
#include "game/core/Enums.h"

// The loops of the game rely on these enumerations staying dense from 0.
namespace {
template <typename E>
constexpr bool DenseFromZero() {
    int i = 0;
    // Entries must also be listed in value order: 0, 2, 1 fails at the second.
    for (auto& [v, n] : EnumNames<E>::entries)
        if (static_cast<int>(v) != i++)
            return false;
    return true;
}
static_assert(DenseFromZero<CharacterType>() && EnumCount<CharacterType>() == 11);
static_assert(DenseFromZero<PenType>() && EnumCount<PenType>() == 8);
static_assert(DenseFromZero<StageType>() && EnumCount<StageType>() == 2);
static_assert(DenseFromZero<NotificationType>() && EnumCount<NotificationType>() == 3);
static_assert(DenseFromZero<ObstacleType>() && DenseFromZero<UIPopup>());
static_assert(EnumName(AdsType::TripleHuman) == "TripleHuman");
}  // namespace
