#pragma once

namespace engine {

// How the device reaches the network, as the platform reports it.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// The device's network reachability. On desktop it is whatever was set (`--offline` sets
// NotReachable); it starts reachable over the local network.
class Network {
  public:
    static NetworkReachability Reachability();
    static void SetReachability(NetworkReachability reachability);
    static bool IsReachable() { return Reachability() != NetworkReachability::NotReachable; }
};

}  // namespace engine
