/*
 * Turns deck port numbers into labels and device paths, and packs a port and its tracks into one
 * settings word and unpacks it again.
 */
#include "output/vtr_ports.h"

#include "platform/profile_store.h"

namespace {

bool IsPort(int port) {
    // Anything below 1 or above Settings::VTRPortCount is shown as "None" and has no device.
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

int32_t VtrRecordWord(int port, VtrTracks tracks) {
    // The port is kept to 8 bits. Port 2 with video and audio 1 gives 0x302.
    return (port & 0xFF) | (tracks.video ? 0x100 : 0) | (tracks.audio1 ? 0x200 : 0) |
           (tracks.audio2 ? 0x400 : 0);
}

int VtrRecordPort(int32_t word) {
    return word & 0xFF;
}

VtrTracks VtrRecordTracks(int32_t word) {
    return {(word & 0x100) != 0, (word & 0x200) != 0, (word & 0x400) != 0};
}
