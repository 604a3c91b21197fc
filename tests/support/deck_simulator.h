#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A tape deck of our own at the far end of a pseudo-terminal. The program under test opens
// Path() as its serial port; the deck answers STATUS SENSE and CURRENT TIME SENSE as a Sony
// 9-pin deck does, acknowledges every other command, and keeps every byte it is sent.
class DeckSimulator {
public:
    struct Command {
        uint8_t cmd1 = 0, cmd2 = 0;
    };
    struct Behaviour {
        // Status polls answered "not recording" before the deck reports record; -1 never.
        int recordAfterPolls = 3;
        bool silent = false;       // answers nothing
        bool splitReplies = false; // each reply in two pieces with a pause between
        bool badChecksum = false;  // each reply's checksum one too high
        // A command the deck refuses with a NAK, and one it answers with a status reply
        // where an acknowledgement belongs.
        std::optional<Command> refuse = std::nullopt;
        std::optional<Command> misanswer = std::nullopt;
        // The tape's time: frames, seconds, minutes, hours in BCD.
        std::array<uint8_t, 4> time = {0x12, 0x34, 0x56, 0x01};
    };

    explicit DeckSimulator(Behaviour behaviour);
    DeckSimulator() : DeckSimulator(Behaviour{}) {}
    ~DeckSimulator();
    DeckSimulator(const DeckSimulator&) = delete;
    DeckSimulator& operator=(const DeckSimulator&) = delete;

    const std::string& Path() const { return path_; }
    // Every byte received so far.
    std::vector<uint8_t> Received() const;
    // Waits (a generous while at most) until `count` bytes have come, then gives all there are.
    std::vector<uint8_t> ReceivedAtLeast(size_t count) const;
    int StatusPolls() const;
    // When the deck first answered that it records: its tape runs from then on. The epoch
    // while it has not.
    std::chrono::steady_clock::time_point RecordingSince() const;
    // When the last bytes came.
    std::chrono::steady_clock::time_point LastReceived() const;

private:
    void Run();
    void Answer(const std::vector<uint8_t>& packet);
    void Reply(std::vector<uint8_t> reply);

    Behaviour behaviour_;
    int master_ = -1;
    int slave_ = -1; // held open so that the line stays up between the program's opens
    int wake_ = -1;  // an eventfd that ends Run
    std::string path_;

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<uint8_t> received_;
    int statusPolls_ = 0;
    std::chrono::steady_clock::time_point recordingSince_{};
    std::chrono::steady_clock::time_point lastReceived_{};
    std::thread thread_;
};
