#pragma once

#include "output/vtr_packet.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The serial link to a video tape recorder, spoken to in the Sony 9-pin protocol: 38400 baud,
// 8 data bits, odd parity, 1 stop bit, raw. Every failure leaves a sentence in Error() that
// starts with the device, for the user or a script to read.
class VtrLink {
public:
    // How long a deck is given to settle after its control lines are raised.
    static constexpr std::chrono::milliseconds kSettleTime{1000};

    explicit VtrLink(std::chrono::milliseconds settle = kSettleTime) : settle_(settle) {}
    ~VtrLink() { Close(); }
    VtrLink(const VtrLink&) = delete;
    VtrLink& operator=(const VtrLink&) = delete;

    // Opens the port at `device` for this program alone, sets the line up, raises DTR and RTS
    // and gives the deck its settle time. False when already open or the port cannot be used.
    bool Open(const std::string& device);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Lets what was sent before leave, throws away whatever came in unasked, then writes the
    // command's packet.
    bool Send(VtrCommand command, const std::vector<uint8_t>& data = {});
    // Sends a command and takes its acknowledgement; false when the deck refuses it, gives
    // another reply or none. `name` names the command in the error.
    bool SendAcknowledged(VtrCommand command, const std::vector<uint8_t>& data, const char* name);
    // Waits for one whole reply packet, however many pieces the line brings it in, for a short
    // while; false when none comes, it is damaged or it is a NAK.
    bool Receive(VtrReply& reply);

    // STATUS SENSE: the deck's seven status bytes.
    bool SenseStatus(std::vector<uint8_t>& status);
    // CURRENT TIME SENSE: the tape's timecode as "HH:MM:SS:FF".
    bool SenseTime(std::string& time);

    // Asks for the status; true when the deck reports record.
    bool IsRecording();
    // Asks for the status until the deck records (true) or `stopRequested`, asked between
    // polls, says to give up (false). The polls are paced, never spun.
    bool WaitForRecord(const std::function<bool()>& stopRequested);
    // The tape's timecode in frames at `frameRate` (frames per second x 100); -1 on failure.
    int32_t CurrentTimecode(int32_t frameRate);
    // Presets an insert edit of `tracks` from `in` to `out` (timecode texts) and starts it;
    // every command must be acknowledged, and a refusal or another reply ends the edit.
    bool InsertEdit(const std::string& in, const std::string& out, VtrTracks tracks,
                    int32_t frameRate);

    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& problem);
    bool ApplyLineSettings();
    bool RaiseControlLines();
    bool WriteAll(const std::vector<uint8_t>& bytes);
    // Sends a sense command with its one data byte and takes its reply, which must be of `kind`.
    bool Sense(VtrCommand command, uint8_t what, VtrReplyKind kind, VtrReply& reply);
    // Reads into `packet` until it holds the whole packet, the reply's time is up or the line
    // has nothing more to give; false only when the port fails.
    bool ReadPacket(std::vector<uint8_t>& packet);

    std::chrono::milliseconds settle_;
    std::string device_;
    std::string error_;
    int fd_ = -1;
};

// Why a port could not be opened, for the errno of open(): for EACCES, what the user can do.
std::string VtrOpenProblem(int error);
