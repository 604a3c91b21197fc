#include "output/vtr_packet.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Whatever a deck, a noisy line or a wrong device sends back, read as a reply.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VtrReply reply;
    std::string problem;
    if (ReadVtrReply(std::span<const uint8_t>(data, size), reply, problem))
        VtrStatusRecording(reply.data);
    return 0;
}
