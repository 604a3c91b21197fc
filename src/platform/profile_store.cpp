#include "platform/profile_store.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Section and key names match without regard to letter case, as they always have in
// initialisation files.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A settings file is tiny; anything larger is not ours and is ignored.
constexpr std::uintmax_t kMaxProfileBytes = 1 << 20;

} // namespace

ProfileStore::ProfileStore(std::filesystem::path path) : path_(std::move(path)) {
    Reload();
}

std::filesystem::path ProfileStore::DefaultPath() {
    if (const char* named = std::getenv("KESTREL_PROFILE"); named && *named)
        return named;
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = ".";
    return base / "kestrel" / "kestrel.ini";
}

void ProfileStore::Reload() {
    sections_.clear();
    std::error_code error;
    const auto size = std::filesystem::file_size(path_, error);
    if (error || size > kMaxProfileBytes)
        return;
    std::ifstream in(path_, std::ios::binary);
    std::string line;
    Section* current = nullptr;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            if (close == std::string::npos)
                continue;
            const std::string name = Trim(line.substr(1, close - 1));
            auto found = std::find_if(sections_.begin(), sections_.end(),
                                      [&](const Section& s) { return SameName(s.name, name); });
            if (found == sections_.end()) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            } else {
                current = &*found;
            }
            continue;
        }
        const auto equals = line.find('=');
        if (!current || equals == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, equals));
        if (!key.empty())
            Set(current->name, key, Trim(line.substr(equals + 1)));
    }
}

const std::string* ProfileStore::Find(const std::string& section, const std::string& key) const {
    for (const auto& s : sections_) {
        if (!SameName(s.name, section))
            continue;
        for (const auto& e : s.entries)
            if (SameName(e.key, key))
                return &e.value;
    }
    return nullptr;
}

void ProfileStore::Set(const std::string& section, const std::string& key,
                       const std::string& value) {
    auto s = std::find_if(sections_.begin(), sections_.end(),
                          [&](const Section& each) { return SameName(each.name, section); });
    if (s == sections_.end()) {
        sections_.push_back({section, {}});
        s = sections_.end() - 1;
    }
    auto e = std::find_if(s->entries.begin(), s->entries.end(),
                          [&](const Entry& each) { return SameName(each.key, key); });
    if (e == s->entries.end())
        s->entries.push_back({key, value});
    else
        e->value = value;
}

int ProfileStore::GetProfileInt(const std::string& section, const std::string& key,
                                int defaultValue) const {
    const std::string* text = Find(section, key);
    if (!text || text->empty())
        return defaultValue;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return defaultValue;
    return static_cast<int>(value);
}

std::string ProfileStore::GetProfileString(const std::string& section, const std::string& key,
                                           const std::string& defaultValue, size_t maxBytes) const {
    const std::string* text = Find(section, key);
    std::string value = text ? *text : defaultValue;
    if (value.size() > maxBytes)
        value.resize(maxBytes);
    return value;
}

bool ProfileStore::WriteProfileInt(const std::string& section, const std::string& key, int value) {
    return WriteProfileString(section, key, std::to_string(value));
}

bool ProfileStore::WriteProfileString(const std::string& section, const std::string& key,
                                      const std::string& value) {
    // Another copy of the program may have written since we read: start from the file.
    Reload();
    std::string clean = value;
    std::replace_if(
        clean.begin(), clean.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    Set(section, key, clean);
    return Save();
}

bool ProfileStore::Save() const {
    std::ostringstream text;
    for (const auto& s : sections_) {
        text << '[' << s.name << "]\n";
        for (const auto& e : s.entries)
            text << e.key << '=' << e.value << '\n';
        text << '\n';
    }
    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    return WriteFileAtomically(path_, text.str());
}
