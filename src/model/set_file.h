#pragma once

#include "model/set.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ByteReader;
class ByteWriter;

// The .set file: a version byte (3) and then 188-byte panel records to the end of the file.
inline constexpr size_t kPanelBytes = 188;
inline constexpr uint8_t kSetFileVersion = 3;
// A set of a hundred thousand panels is 19 MB; anything much larger is not a set file.
inline constexpr std::uintmax_t kMaxSetFileBytes = 64u << 20;

void WritePanel(ByteWriter& out, const Panel& panel);
// One panel record; false when it is cut off or holds what no panel can (`damage` says what).
bool ReadPanel(ByteReader& in, Panel& panel, std::string& damage);

std::string EncodeSetFile(const Set& set);
// The panels of a set file's bytes. A trailing piece shorter than a panel is ignored. A panel's
// texture belongs to the run that wrote it, so it reads as none. False for an empty file, and
// for a file with a panel that holds impossible values (corners that are not finite numbers, a
// picture name that is not text): `damage` then says which panel and what, and `panels` holds
// the panels before it.
bool DecodeSetFile(std::string_view bytes, std::vector<Panel>& panels, std::string& damage);
