/*
 * Reads the settings file into a list of lines and answers every read from that list. Each write
 * reloads the file, edits or inserts one line, saves the whole text and then calls the watchers of
 * that setting. Each line keeps its text as read, so lines the store does not parse are written
 * back as they were. Headers and settings also carry their parsed section, key and value. Lookups
 * compare names without regard to case and take the last matching line.
 */
#include "platform/profile_store.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace {

// Section and key names match without regard to letter case, so a settings file edited by
// hand ("[stage]", "showgrid=1") still counts.
bool SameName(const std::string& a, const std::string& b) {
    // std::tolower is defined only for unsigned char values and EOF, so each byte is cast first to
    // keep bytes above 127 in range.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trim(const std::string& text) {
    // Carriage returns count as blank, because getline leaves the '\r' of a CRLF line end on the
    // text.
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

// An empty variable counts as unset. With HOME=/home/u and no XDG_CONFIG_HOME, the result is
// /home/u/.config/kestrel/kestrel.ini.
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

bool ProfileStore::Reload() {
    lines_.clear();
    std::error_code error;
    // A file that does not exist is an empty store and counts as success; an error while checking
    // for it is a failure.
    if (!std::filesystem::exists(path_, error))
        return !error;
    const auto size = std::filesystem::file_size(path_, error);
    // A file larger than 1 << 20 bytes is not read, and the store stays empty.
    if (error || size > kMaxProfileBytes)
        return false;
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return false;
    std::string text;
    std::string section;
    while (std::getline(in, text)) {
        Line line{text, {}, {}, {}, false};
        const std::string trimmed = Trim(text);
        const auto close = trimmed.find(']');
        const auto equals = trimmed.find('=');
        // A header is a trimmed line that starts with '[' and has a ']'. Anything after the ']' is
        // ignored, and "[ Stage ]" names the section "Stage".
        if (!trimmed.empty() && trimmed.front() == '[' && close != std::string::npos) {
            section = Trim(trimmed.substr(1, close - 1));
            line.section = section;
            line.header = true;
        } else if (!section.empty() && !trimmed.empty() && trimmed[0] != ';' && trimmed[0] != '#' &&
                   equals != std::string::npos) {
            line.section = section;
            line.key = Trim(trimmed.substr(0, equals));
            line.value = Trim(trimmed.substr(equals + 1));
        }
        lines_.push_back(std::move(line));
    }
    // Reaching the end of the file sets failbit, not badbit, so only a real read error returns
    // false.
    return !in.bad();
}

int ProfileStore::FindSetting(const std::string& section, const std::string& key) const {
    // The search runs from the end, so of two ShowGrid lines in one section the later one is read
    // and written.
    for (int i = static_cast<int>(lines_.size()) - 1; i >= 0; --i) {
        const Line& line = lines_[static_cast<size_t>(i)];
        if (!line.key.empty() && SameName(line.key, key) && SameName(line.section, section))
            return i;
    }
    return -1;
}

void ProfileStore::Set(const std::string& section, const std::string& key,
                       const std::string& value) {
    if (const int found = FindSetting(section, key); found >= 0) {
        Line& line = lines_[static_cast<size_t>(found)];
        line.value = value;
        // The text is rebuilt from the key as stored: a hand-written "showgrid = 1" becomes
        // "showgrid=0", keeping its case but not its spacing.
        line.text = line.key + "=" + value;
        return;
    }
    Line setting{key + "=" + value, section, key, value, false};
    // A new key goes after the last setting or comment of the section's last block.
    for (size_t i = lines_.size(); i-- > 0;) {
        if (!lines_[i].header || !SameName(lines_[i].section, section))
            continue;
        size_t end = i + 1;
        while (end < lines_.size() && !lines_[end].header)
            ++end;
        while (end > i + 1 && Trim(lines_[end - 1].text).empty())
            --end;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(end), std::move(setting));
        return;
    }
    // With no such section, a new header is appended, after one blank line unless the text already
    // ends with a blank line.
    if (!lines_.empty() && !Trim(lines_.back().text).empty())
        lines_.push_back({});
    lines_.push_back({"[" + section + "]", section, {}, {}, true});
    lines_.push_back(std::move(setting));
}

int ProfileStore::GetProfileInt(const std::string& section, const std::string& key,
                                int defaultValue) const {
    const int found = FindSetting(section, key);
    const std::string* text = found < 0 ? nullptr : &lines_[static_cast<size_t>(found)].value;
    if (!text || text->empty())
        return defaultValue;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    // A value that is not wholly a decimal integer ("12px"), or that lies outside int
    // ("99999999999"), yields the default.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return defaultValue;
    return static_cast<int>(value);
}

std::string ProfileStore::GetProfileString(const std::string& section, const std::string& key,
                                           const std::string& defaultValue, size_t maxBytes) const {
    const int found = FindSetting(section, key);
    std::string value = found < 0 ? defaultValue : lines_[static_cast<size_t>(found)].value;
    // The default is cut to maxBytes too.
    if (value.size() > maxBytes)
        value.resize(maxBytes);
    return value;
}

bool ProfileStore::WriteProfileInt(const std::string& section, const std::string& key, int value) {
    return WriteProfileString(section, key, std::to_string(value));
}

bool ProfileStore::WriteProfileString(const std::string& section, const std::string& key,
                                      const std::string& value) {
    // Another copy of the program may have written since we read: start from the file. A file
    // that exists but cannot be read is not replaced by one that knows only this setting; the
    // setting holds for this run all the same, as a flipped menu option must.
    const bool readable = Reload();
    // Line breaks become spaces, since a setting must stay on its one line of the file.
    std::string clean = value;
    std::replace_if(
        clean.begin(), clean.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    Set(section, key, clean);
    // The return value speaks only of the disk: watchers are told even when the reload or the save
    // failed.
    const bool saved = readable && Save();
    TellWatchers(section, key);
    return saved;
}

SettingWatch ProfileStore::OnChange(const IntSetting& s, std::function<void(int)> changed) {
    // The callback reads the value back through Get, so it receives what the store now holds, or
    // the default when that text does not parse.
    auto watch = std::make_shared<const std::function<void()>>(
        [this, s, changed = std::move(changed)] { changed(Get(s)); });
    // Only a weak reference is kept here. Once every copy of the returned watch is gone, the entry
    // expires and is swept at the next notification.
    watchers_.push_back({s.section, s.key, watch});
    return watch;
}

void ProfileStore::TellWatchers(const std::string& section, const std::string& key) {
    std::erase_if(watchers_, [](const Watcher& w) { return w.changed.expired(); });
    // Taken first: a watcher may write another setting or start watching one.
    std::vector<std::shared_ptr<const std::function<void()>>> due;
    // Names are compared here with ==, which is case-sensitive unlike SameName, so a watcher hears
    // only of writes that spell the names as it does.
    for (const Watcher& w : watchers_)
        if (w.section == section && w.key == key)
            if (auto changed = w.changed.lock())
                due.push_back(std::move(changed));
    for (const auto& changed : due)
        (*changed)();
}

bool ProfileStore::Save() const {
    std::string text;
    for (const Line& line : lines_)
        text += line.text + "\n";
    std::error_code error;
    // The folder error is not looked at; the result comes from WriteFileAtomically alone.
    std::filesystem::create_directories(path_.parent_path(), error);
    return WriteFileAtomically(path_, text);
}
