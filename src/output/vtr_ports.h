#pragma once

#include "output/vtr_packet.h"

#include <cstdint>
#include <string>

class ProfileStore;

// The deck control ports as the record dialog lists them: 0 "None", then "Com 1" ... "Com 4",
// each standing for the serial device the settings give it.

// "None" or "Com N".
std::string VtrPortLabel(int port);
// The device of port 1-4; empty for "None" and numbers out of range.
std::string VtrPortDevice(const ProfileStore& profile, int port);
// The label with its device, "Com 1 (/dev/ttyUSB0)"; "None" alone.
std::string VtrPortChoice(const ProfileStore& profile, int port);

// The document's record settings, one word as the Record to Tape dialog leaves them: the port
// index in bits 0-7, then 0x100 record video, 0x200 audio 1, 0x400 audio 2.
int32_t VtrRecordWord(int port, VtrTracks tracks);
int VtrRecordPort(int32_t word);
VtrTracks VtrRecordTracks(int32_t word);
