#pragma once
#include "platform/core/behaviour.h"

namespace kerb::game {

// A coin on the level's way (it spins with Rotate_coin). When the bus's body drives through its trigger
// volume it adds one to the level controller's `coins`, keeps the level's best count in the store
// ("BestCoins<n>") and disappears.
class CoinPickup : public Behaviour<CoinPickup> {
public:
    static constexpr const char* kType = "CoinPickup";
    static void describe(Describe<CoinPickup>& d);

    void onTriggerEnter(Component& other) override;

private:
    bool taken_ = false;  // several colliders of the bus can enter in one step
};

}  // namespace kerb::game
