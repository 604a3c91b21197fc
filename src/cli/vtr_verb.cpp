/*
 * Implements the vtr verb, which sends one command to a tape deck over a serial link. RunVtr
 * checks the action and operand count first. For edit, it also checks the timecodes and tracks and
 * reads the frame rate before any port is opened. DeviceOf then turns a port number into a device
 * path, and VtrLink opens it. Each command's failure is reported through Fail with the text from
 * link.Error().
 */
#include "cli/arguments.h"
#include "cli/verbs.h"

#include "model/timecode.h"
#include "output/vtr_link.h"
#include "output/vtr_ports.h"
#include "platform/profile_store.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace {

constexpr const char* kHelp =
    R"(usage: kestrel-cli vtr DEVICE status|timecode|stop|edit IN OUT [--tracks V,A1,A2]
         [--profile FILE]

Speaks to a video tape recorder in the Sony 9-pin protocol, to check a deck before a batch
record. DEVICE is its serial port (/dev/ttyS0, /dev/ttyUSB0, ...) or 1-4 for the settings'
ports "Com 1" to "Com 4".
  status     print the deck's seven status bytes in hex, then "recording" or "not recording"
  timecode   print the tape's timecode as HH:MM:SS:FF
  stop       stop the deck
  edit       preset an insert edit from timecode IN to OUT and start it; --tracks names the
             tracks to record (default V,A1,A2); the deck is cued at the labels given,
             at the settings' frame rate (drop-frame labels at 29.97, such as 01:00:58;00)
The port is opened for this program alone and given a second to settle. A port that cannot be
opened, a deck that does not answer and a damaged reply fail with one line naming the device.
)";

std::string DeviceOf(const std::string& operand, const Arguments& arguments) {
    // Only a single digit from 1 to 4 goes through the profile's port settings. "5" or "12" is
    // used as a device path as it stands.
    if (operand.size() == 1 && operand[0] >= '1' && operand[0] <= '4')
        return VtrPortDevice(ProfileStore(ProfilePath(arguments)), operand[0] - '0');
    return operand;
}

bool ParseTracks(const std::string& text, VtrTracks& tracks) {
    // All tracks are cleared first, so only the tracks named are recorded.
    tracks = {false, false, false};
    std::istringstream names(text);
    std::string name;
    // An empty name between commas, or any unknown name, fails. A repeated name is accepted. Empty
    // text yields no names and fails on the check below.
    while (std::getline(names, name, ',')) {
        if (name == "V")
            tracks.video = true;
        else if (name == "A1")
            tracks.audio1 = true;
        else if (name == "A2")
            tracks.audio2 = true;
        else
            return false;
    }
    // At least one track must be named.
    return tracks.video || tracks.audio1 || tracks.audio2;
}

// A timecode the deck can be cued to: one to four fields of digits, no sign.
bool IsEditPoint(const std::string& text) {
    const int fields = TimecodeFieldCount(text);
    // A sign is refused because edit points are absolute labels, while ParseTimecode reads + and -
    // relative to a base.
    return fields >= 1 && fields <= 4 && text.front() != '+' && text.front() != '-';
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t byte : bytes) {
        char hex[4];
        // Each byte becomes two lowercase hex digits and a space. The 4-byte buffer holds "ff "
        // and its terminator. The trailing space separates the last byte from the word that
        // follows.
        std::snprintf(hex, sizeof hex, "%02x ", byte);
        text += hex;
    }
    return text;
}

int Status(VtrLink& link) {
    std::vector<uint8_t> status;
    if (!link.SenseStatus(status))
        return Fail("vtr: " + link.Error());
    std::cout << HexBytes(status) << (VtrStatusRecording(status) ? "recording" : "not recording")
              << "\n";
    return 0;
}

int Timecode(VtrLink& link) {
    std::string time;
    if (!link.SenseTime(time))
        return Fail("vtr: " + link.Error());
    std::cout << time << "\n";
    return 0;
}

// A command's result: the deck acknowledged it, or the link says why not.
int Done(VtrLink& link, bool acknowledged) {
    return acknowledged ? 0 : Fail("vtr: " + link.Error());
}

// An insert edit's points and tracks, checked before the port is opened.
struct EditRequest {
    std::string in, out;
    VtrTracks tracks;
    int frameRate = 0;
};

bool ParseEdit(const Arguments& arguments, EditRequest& edit, int& exitCode) {
    const auto& operands = arguments.Operands();
    // The four operands are DEVICE, "edit", IN and OUT.
    if (operands.size() != 4) {
        exitCode = Fail("vtr: edit needs IN and OUT timecodes; see --help");
        return false;
    }
    // Both points are checked, and the first that fails is named in the error.
    for (const std::string& point : {operands[2], operands[3]})
        if (!IsEditPoint(point)) {
            exitCode = Fail("vtr: edit: \"" + point + "\" is not a timecode (hh:mm:ss:ff)");
            return false;
        }
    if (arguments.Has("tracks") && !ParseTracks(*arguments.Value("tracks"), edit.tracks)) {
        exitCode = Fail("vtr: --tracks " + *arguments.Value("tracks") +
                        ": give V, A1 and A2, one or more, separated by commas");
        return false;
    }
    edit.in = operands[2];
    edit.out = operands[3];
    // The frame rate comes from the profile's setting, not from any show.
    edit.frameRate = ProfileStore(ProfilePath(arguments)).Get(Settings::FrameRate);
    return true;
}

} // namespace

int RunVtr(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseVerb("vtr", kHelp, args, {"tracks"}, {}, arguments, exitCode))
        return exitCode;
    const auto& operands = arguments.Operands();
    if (operands.size() < 2)
        return Fail("vtr: give DEVICE and one of status, timecode, stop, edit; see --help");
    const std::string& action = operands[1];
    if (action != "status" && action != "timecode" && action != "stop" && action != "edit")
        return Fail("vtr: unknown command \"" + action + "\"; give status, timecode, stop or edit");
    // The edit is checked before the port is opened, so bad input never reaches the deck.
    EditRequest edit;
    if (action == "edit" && !ParseEdit(arguments, edit, exitCode))
        return exitCode;
    // Every action other than edit takes DEVICE and the action only.
    if (action != "edit" && operands.size() != 2)
        return Fail("vtr: " + action + " takes no more operands; see --help");
    if (action != "edit" && arguments.Has("tracks"))
        return Fail("vtr: --tracks belongs to edit; " + action + " records nothing");
    VtrLink link;
    if (!link.Open(DeviceOf(operands[0], arguments)))
        return Fail("vtr: " + link.Error());
    if (action == "status")
        return Status(link);
    if (action == "timecode")
        return Timecode(link);
    // The deck's acknowledgement becomes the exit code through Done.
    if (action == "stop")
        return Done(link, link.SendAcknowledged(VtrCommands::Stop, {}, "STOP"));
    // By this point edit is the only action left, and ParseEdit has filled the request.
    return Done(link, link.InsertEdit(edit.in, edit.out, edit.tracks, edit.frameRate));
}
