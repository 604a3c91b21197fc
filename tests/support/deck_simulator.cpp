/*
 * Plays a tape deck on the master side of a pseudo-terminal. A background thread polls the master
 * and an eventfd, keeps every byte it reads under the mutex, cuts the stream into packets by the
 * length in each first byte, and answers each packet as the Behaviour asks. Tests read the shared
 * record through the locked getters. ReceivedAtLeast waits on the condition variable that Run
 * signals after each read. The destructor wakes Run through the eventfd before joining, because
 * Run's poll has no timeout.
 */
#include "support/deck_simulator.h"

#include <chrono>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Appends the low 8 bits of the byte sum. For example, {0x10, 0x01} gets 0x11, or 0x12 when
// `wrong` is set.
void AddChecksum(std::vector<uint8_t>& packet, bool wrong) {
    unsigned sum = wrong ? 1 : 0;
    for (uint8_t byte : packet)
        sum += byte;
    packet.push_back(static_cast<uint8_t>(sum));
}

} // namespace

DeckSimulator::DeckSimulator(Behaviour behaviour) : behaviour_(behaviour) {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    path_ = name;
    termios raw{};
    tcgetattr(slave_, &raw);
    // Raw mode on the slave stops the line discipline from echoing or translating the bytes either
    // end sends.
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    wake_ = eventfd(0, 0);
    // The thread starts last, once master_ and wake_ exist, because Run polls both.
    thread_ = std::thread([this] { Run(); });
}

DeckSimulator::~DeckSimulator() {
    const uint64_t one = 1;
    (void)!write(wake_, &one, sizeof one);
    // Joining only after the wake, and closing only after the join, keeps Run from polling a
    // closed descriptor.
    thread_.join();
    close(wake_);
    close(slave_);
    close(master_);
}

std::vector<uint8_t> DeckSimulator::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<uint8_t> DeckSimulator::ReceivedAtLeast(size_t count) const {
    std::unique_lock lock(mutex_);
    // After 10 seconds it returns whatever has arrived, so the caller must check the size.
    arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return received_.size() >= count; });
    return received_;
}

int DeckSimulator::StatusPolls() const {
    std::lock_guard lock(mutex_);
    return statusPolls_;
}

std::chrono::steady_clock::time_point DeckSimulator::RecordingSince() const {
    std::lock_guard lock(mutex_);
    return recordingSince_;
}

std::chrono::steady_clock::time_point DeckSimulator::LastReceived() const {
    std::lock_guard lock(mutex_);
    return lastReceived_;
}

void DeckSimulator::Run() {
    std::vector<uint8_t> pending;
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_, POLLIN, 0}};
        // A poll error or a wake ends the thread; the wake's count is never read back, the loop
        // simply returns.
        if (poll(fds, 2, -1) < 0 || fds[1].revents)
            return;
        uint8_t bytes[64];
        const ssize_t n = read(master_, bytes, sizeof bytes);
        if (n <= 0)
            continue;
        {
            std::lock_guard lock(mutex_);
            received_.insert(received_.end(), bytes, bytes + n);
            lastReceived_ = std::chrono::steady_clock::now();
        }
        // Notified after the lock is released, so a waiter can take the lock at once.
        arrived_.notify_all();
        pending.insert(pending.end(), bytes, bytes + n);
        // CMD1's low nibble counts the data bytes; header and checksum make three more.
        while (!pending.empty() && pending.size() >= size_t(pending[0] & 0x0F) + 3u) {
            const auto end = pending.begin() + (pending[0] & 0x0F) + 3;
            Answer({pending.begin(), end});
            pending.erase(pending.begin(), end);
        }
    }
}

void DeckSimulator::Answer(const std::vector<uint8_t>& packet) {
    auto is = [&packet](const std::optional<Command>& command) {
        return command && packet[0] == command->cmd1 && packet[1] == command->cmd2;
    };
    // The two overrides are checked first, so they win even over the status and time answers.
    if (is(behaviour_.refuse)) {
        Reply({0x11, 0x12, 0x01}); // NAK: unknown command
    } else if (is(behaviour_.misanswer)) {
        Reply({0x77, 0x20, 0, 0, 0, 0, 0, 0, 0});
    } else if (packet[0] == 0x61 && packet[1] == 0x20) {
        std::vector<uint8_t> status = {0x77, 0x20, 0, 0, 0, 0, 0, 0, 0};
        std::unique_lock lock(mutex_);
        ++statusPolls_;
        // Status byte 1, bit 1: record.
        if (behaviour_.recordAfterPolls >= 0 && statusPolls_ > behaviour_.recordAfterPolls) {
            status[3] = 0x02;
            if (recordingSince_ == std::chrono::steady_clock::time_point{})
                recordingSince_ = std::chrono::steady_clock::now();
        }
        // Unlocked before replying, because Reply may sleep for 40 ms.
        lock.unlock();
        Reply(status);
    } else if (packet[0] == 0x61 && packet[1] == 0x0C) {
        const auto& t = behaviour_.time;
        Reply({0x74, 0x04, t[0], t[1], t[2], t[3]});
    } else {
        Reply({0x10, 0x01});
    }
}

void DeckSimulator::Reply(std::vector<uint8_t> reply) {
    if (behaviour_.silent)
        return;
    AddChecksum(reply, behaviour_.badChecksum);
    // Splits at half, so the 3-byte acknowledgement goes out as 1 byte and then 2.
    const size_t first = behaviour_.splitReplies ? reply.size() / 2 : reply.size();
    (void)!write(master_, reply.data(), first);
    if (first == reply.size())
        return;
    // Long enough that the reader surely sees the first piece alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    (void)!write(master_, reply.data() + first, reply.size() - first);
}
