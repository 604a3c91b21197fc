#pragma once

#include <cstdint>
#include <string>

class CDoc;
class Player;
class PlayerHost;

// The timecode prompt, as the transport asks it: the desktop program answers with its dialog,
// tests with a script. It shows the frame as timecode, takes a typed time, and answers it as a
// frame kept within the limits (at most the maximum, then at least the minimum); on Cancel it
// answers the frame it was given.
class TimecodeAsker {
public:
    virtual ~TimecodeAsker() = default;
    virtual int32_t AskTimecode(int32_t frame, const std::string& title, int32_t minimum,
                                int32_t maximum) = 0;
};

// A click on the time box: "Where to?", from frame 0 to the show's length; the answer becomes
// the current frame, the timeline goes to it and the stage redraws.
void AskWhereTo(CDoc& doc, PlayerHost& host, TimecodeAsker& asker);
// The jog-amount command: the frames one jog moves, from one to a minute of frames.
void AskJogAmount(Player& player, TimecodeAsker& asker);
