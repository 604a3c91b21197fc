#include "output/vtr_ports.h"

#include "platform/profile_store.h"

namespace {

bool IsPort(int port) {
    return port >= 1 && port <= Settings::VTRPortCount;
}

} // namespace

std::string VtrPortLabel(int port) {
    return IsPort(port) ? "Com " + std::to_string(port) : "None";
}

std::string VtrPortDevice(const ProfileStore& profile, int port) {
    return IsPort(port) ? profile.Get(Settings::VTRDevice(port)) : "";
}

std::string VtrPortChoice(const ProfileStore& profile, int port) {
    if (!IsPort(port))
        return VtrPortLabel(port);
    return VtrPortLabel(port) + " (" + VtrPortDevice(profile, port) + ")";
}
