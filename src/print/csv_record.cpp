/*
 * Builds CSV records: CsvField quotes a field only when it must, and CsvRecord joins the fields
 * with commas.
 */
#include "print/csv_record.h"

namespace {

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

std::string CsvRecord(const std::vector<std::string>& fields) {
    std::string record;
    for (size_t i = 0; i < fields.size(); ++i)
        record += (i > 0 ? "," : "") + CsvField(fields[i]);
    return record + "\r\n";
}
