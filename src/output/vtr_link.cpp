#include "output/vtr_link.h"

#include "model/timecode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A deck answers within a few milliseconds; a USB adapter may hold bytes back for a while and
// hand a reply over in pieces. Past this a deck is taken not to answer.
constexpr auto kReplyTime = 200ms;
// Between the status polls of WaitForRecord, so that waiting costs next to nothing.
constexpr auto kPollPause = 50ms;
// Between the commands of an insert edit, to give the deck time to take each preset.
constexpr auto kCommandPause = 100ms;

std::string Reason(int error) {
    return std::strerror(error);
}

} // namespace

std::string VtrOpenProblem(int error) {
    std::string problem = "cannot open the port: " + Reason(error);
    if (error == EACCES)
        problem += "; the user needs to be in the dialout group";
    return problem;
}

bool VtrLink::Fail(const std::string& problem) {
    error_ = device_ + ": " + problem;
    return false;
}

bool VtrLink::Open(const std::string& device) {
    if (IsOpen())
        return Fail("the port is already open");
    device_ = device;
    // Without O_NONBLOCK a port would wait here for a carrier that a deck never raises.
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return Fail(VtrOpenProblem(errno));
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        Close();
        return Fail(error == EWOULDBLOCK ? "the port is in use by another program"
                                         : "cannot lock the port: " + Reason(error));
    }
    if (!ApplyLineSettings() || !RaiseControlLines()) {
        Close();
        return false;
    }
    // From here on reads wait in poll(), writes may block.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    std::this_thread::sleep_for(settle_);
    return true;
}

void VtrLink::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool VtrLink::ApplyLineSettings() {
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0)
        return Fail(errno == ENOTTY ? "not a serial port"
                                    : "cannot read the port's settings: " + Reason(errno));
    cfmakeraw(&settings);
    cfsetispeed(&settings, B38400);
    cfsetospeed(&settings, B38400);
    settings.c_cflag &= ~(CSIZE | CSTOPB);
    settings.c_cflag |= CS8 | PARENB | PARODD | CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(fd_, TCSANOW, &settings) == 0)
        return true;
    // A pseudo-terminal drops parity, and once it has, refuses to be asked for it again; its
    // bytes flow all the same, so such a port is used without parity.
    if (errno == EINVAL) {
        settings.c_cflag &= ~(PARENB | PARODD);
        if (tcsetattr(fd_, TCSANOW, &settings) == 0)
            return true;
    }
    return Fail("cannot set the port to 38400 baud, 8 data bits, odd parity: " + Reason(errno));
}

bool VtrLink::RaiseControlLines() {
    int lines = TIOCM_DTR | TIOCM_RTS;
    // Ports without modem lines (a pseudo-terminal) have nothing to raise.
    if (ioctl(fd_, TIOCMBIS, &lines) == 0 || errno == ENOTTY || errno == EINVAL)
        return true;
    return Fail("cannot raise DTR and RTS: " + Reason(errno));
}

bool VtrLink::Send(VtrCommand command, const std::vector<uint8_t>& data) {
    if (!IsOpen())
        return Fail("the port is not open");
    // The packet before goes out whole first: throwing away unsent output would cut it short
    // (a pseudo-terminal even drops what the far end has not read yet). Then a late reply to
    // an earlier command must not pass for this one's.
    tcdrain(fd_);
    tcflush(fd_, TCIFLUSH);
    return WriteAll(MakeVtrPacket(command, data));
}

bool VtrLink::WriteAll(const std::vector<uint8_t>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail("cannot write to the port: " + Reason(errno));
        written += static_cast<size_t>(n);
    }
    return true;
}

bool VtrLink::Receive(VtrReply& reply) {
    if (!IsOpen())
        return Fail("the port is not open");
    std::vector<uint8_t> packet;
    if (!ReadPacket(packet))
        return false;
    if (packet.empty())
        return Fail("the deck did not answer");
    std::string problem;
    return ReadVtrReply(packet, reply, problem) || Fail(problem);
}

bool VtrLink::ReadPacket(std::vector<uint8_t>& packet) {
    const auto deadline = std::chrono::steady_clock::now() + kReplyTime;
    for (;;) {
        // The first byte tells how many follow; nothing past the packet is taken.
        const size_t wanted = packet.empty() ? 1 : VtrPacketLength(packet[0]);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (packet.size() >= wanted || left.count() <= 0)
            return true;
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !(waiting.revents & POLLIN))
            return ready >= 0 || Fail("cannot wait for the deck: " + Reason(errno));
        uint8_t bytes[16];
        const ssize_t n = ::read(fd_, bytes, std::min(sizeof bytes, wanted - packet.size()));
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return Fail("cannot read from the port: " + Reason(errno));
        if (n == 0)
            return true;
        if (n > 0)
            packet.insert(packet.end(), bytes, bytes + n);
    }
}

bool VtrLink::Sense(VtrCommand command, uint8_t what, VtrReplyKind kind, VtrReply& reply) {
    if (!Send(command, {what}) || !Receive(reply))
        return false;
    return reply.kind == kind ||
           Fail(kind == VtrReplyKind::Status ? "the deck's reply is not a status reply"
                                             : "the deck's reply is not a time reply");
}

bool VtrLink::SenseStatus(std::vector<uint8_t>& status) {
    VtrReply reply;
    if (!Sense(VtrCommands::StatusSense, kStatusBytesWanted, VtrReplyKind::Status, reply))
        return false;
    status = reply.data;
    return true;
}

bool VtrLink::SenseTime(std::string& time) {
    VtrReply reply;
    if (!Sense(VtrCommands::CurrentTimeSense, kTimeSenseLtc, VtrReplyKind::Time, reply))
        return false;
    time = reply.time;
    return true;
}

bool VtrLink::IsRecording() {
    std::vector<uint8_t> status;
    return SenseStatus(status) && VtrStatusRecording(status);
}

bool VtrLink::WaitForRecord(const std::function<bool()>& stopRequested) {
    while (IsOpen()) {
        if (IsRecording())
            return true;
        if (stopRequested && stopRequested())
            return Fail("stopped while waiting for the deck to record");
        std::this_thread::sleep_for(kPollPause);
    }
    return Fail("the port is not open");
}

int32_t VtrLink::CurrentTimecode(int32_t frameRate) {
    std::string time;
    return SenseTime(time) ? ParseTimecode(-1, time, frameRate) : -1;
}

bool VtrLink::SendAcknowledged(VtrCommand command, const std::vector<uint8_t>& data,
                               const char* name) {
    VtrReply reply;
    if (!Send(command, data) || !Receive(reply)) {
        error_ += std::string(" (") + name + ")";
        return false;
    }
    return reply.kind == VtrReplyKind::Ack || Fail(std::string("the deck answered ") + name +
                                                   " with a reply that is no acknowledgement");
}

bool VtrLink::InsertEdit(const std::string& in, const std::string& out, VtrTracks tracks,
                         int32_t frameRate) {
    // The deck is cued at the label the user gave, written out whole.
    auto normalised = [frameRate](const std::string& text) {
        return FormatTimecode(ParseTimecode(0, text, frameRate), frameRate);
    };
    auto commandAfterPause = [this](VtrCommand command, const std::vector<uint8_t>& data,
                                    const char* name) {
        std::this_thread::sleep_for(kCommandPause);
        return SendAcknowledged(command, data, name);
    };
    return commandAfterPause(VtrCommands::EditPreset, {VtrTrackByte(tracks)}, "EDIT PRESET") &&
           commandAfterPause(VtrCommands::InDataPreset, VtrBcdPoint(normalised(in)),
                             "IN DATA PRESET") &&
           commandAfterPause(VtrCommands::OutDataPreset, VtrBcdPoint(normalised(out)),
                             "OUT DATA PRESET") &&
           commandAfterPause(VtrCommands::AutoEdit, {}, "AUTO EDIT");
}
