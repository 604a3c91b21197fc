#pragma once

#include "model/set.h"

#include <string>
#include <string_view>
#include <vector>

class ByteReader;
class ByteWriter;

// The .set file: a version byte (3) and then 188-byte panel records to the end of the file.
inline constexpr size_t kPanelBytes = 188;
inline constexpr uint8_t kSetFileVersion = 3;

void WritePanel(ByteWriter& out, const Panel& panel);
bool ReadPanel(ByteReader& in, Panel& panel);

std::string EncodeSetFile(const Set& set);
// The panels of a set file's bytes; false for an empty file. A trailing piece shorter than a
// panel is ignored. A panel's texture belongs to the run that wrote it, so it reads as none.
bool DecodeSetFile(std::string_view bytes, std::vector<Panel>& panels);
