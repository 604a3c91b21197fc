/*
 * Turns a bar-separated filter into the form Qt's file dialogs take. The text is split at each '|'
 * and the parts are read in pairs of description and patterns. Each pair becomes "Description
 * (patterns)", with its semicolons turned into spaces, and the pairs are joined by ";;".
 */
#include "platform/file_filter.h"

#include <algorithm>
#include <vector>

std::string QtFileFilter(std::string_view filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    // A trailing bar adds no empty part after it, because start then passes the size: "A|*.a||"
    // splits into "A", "*.a" and "", and the loop stops.
    while (start < filter.size()) {
        const size_t bar = filter.find('|', start);
        const size_t end = bar == std::string_view::npos ? filter.size() : bar;
        parts.emplace_back(filter.substr(start, end - start));
        start = end + 1;
    }
    std::string result;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        // An empty description, as the "||" ending gives, ends the list. A last description left
        // without patterns is dropped by the loop bound.
        if (parts[i].empty())
            break;
        std::string patterns = parts[i + 1];
        std::replace(patterns.begin(), patterns.end(), ';', ' ');
        std::string description = parts[i];
        while (!description.empty() && description.back() == ' ')
            description.pop_back();
        if (!result.empty())
            result += ";;";
        // A description that shows its patterns already ("Show Files (*.shw)") does not get
        // them twice.
        const std::string shown = "(" + patterns + ")";
        const bool showsThem =
            description.size() >= shown.size() &&
            description.compare(description.size() - shown.size(), shown.size(), shown) == 0;
        result += showsThem ? description : description + " " + shown;
    }
    return result;
}
