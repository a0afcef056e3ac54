/*
 * Keeps one process-wide reachability value and reports it exactly as last set; the real network
 * is not probed.
 */
#include "engine/services/Network.h"

namespace engine {

namespace {
NetworkReachability g_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
}  // namespace

NetworkReachability Network::Reachability() {
    return g_reachability;
}

void Network::SetReachability(NetworkReachability reachability) {
    g_reachability = reachability;
}

}  // namespace engine
