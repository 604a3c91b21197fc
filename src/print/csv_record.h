#pragma once

#include <string>
#include <vector>

// One record of comma-separated values as RFC 4180 has spreadsheets read them: a field holding
// a comma, a double quote, a CR or an LF is put in double quotes, with its own double quotes
// doubled; the record ends in CR LF. The text is written as it is (UTF-8).
std::string CsvRecord(const std::vector<std::string>& fields);
