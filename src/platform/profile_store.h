#pragma once

#include "platform/settings_keys.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Keeps a callback of ProfileStore::OnChange listening: the store lets go of it when the last
// copy of its watch is gone, so an owner that dies before the store needs no goodbye.
using SettingWatch = std::shared_ptr<const void>;

// The program's settings file: an INI text of "[Section]" headers and "Key=value" lines, with
// integers kept as decimal text. Every write reaches the disk at once through a temporary file
// renamed over the old one, so a crash never leaves a half-written file. A missing, unreadable
// or garbled file reads as empty, and every read then yields its default. Writing a setting
// changes only its own line: comments and lines the program does not know stay as they are.
// Whoever keeps a setting's value (the document, the stage, the monitor...) follows it through
// OnChange, so a command that changes a setting needs only write it.
class ProfileStore {
public:
    explicit ProfileStore(std::filesystem::path path);

    const std::filesystem::path& Path() const { return path_; }

    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue, size_t maxBytes = 255) const;
    bool WriteProfileInt(const std::string& section, const std::string& key, int value);
    bool WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value);

    // The same four, through the settings table.
    int Get(const IntSetting& s) const { return GetProfileInt(s.section, s.key, s.defaultValue); }
    bool GetFlag(const IntSetting& s) const { return Get(s) > 0; }
    std::string Get(const StringSetting& s) const {
        return GetProfileString(s.section, s.key, s.defaultValue);
    }
    bool Write(const IntSetting& s, int value) { return WriteProfileInt(s.section, s.key, value); }
    bool Write(const StringSetting& s, const std::string& value) {
        return WriteProfileString(s.section, s.key, value);
    }

    // Calls `changed` with the value after each write of the setting, for as long as the
    // returned watch is kept. A write of the value the store already holds is told too: an
    // owner may hold a value of its own for this run (the picture edition's rostrum mode).
    [[nodiscard]] SettingWatch OnChange(const IntSetting& s, std::function<void(int)> changed);

    // Where the settings live unless the user names a file: KESTREL_PROFILE, else
    // $XDG_CONFIG_HOME/kestrel/kestrel.ini, else ~/.config/kestrel/kestrel.ini.
    static std::filesystem::path DefaultPath();

private:
    // One line of the file as it was read. Comments, blank lines and lines that are neither a
    // header nor a setting are kept as they are and written back unchanged.
    struct Line {
        std::string text;
        std::string section; // a "[Section]" header's name, or the section a setting is in
        std::string key;     // a setting's key; empty for every other line
        std::string value;
        bool header = false;
    };

    // The last line that sets `key` in `section`, or -1.
    int FindSetting(const std::string& section, const std::string& key) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);
    bool Reload();
    bool Save() const;
    void TellWatchers(const std::string& section, const std::string& key);

    struct Watcher {
        std::string section;
        std::string key;
        std::weak_ptr<const std::function<void()>> changed;
    };

    std::filesystem::path path_;
    std::vector<Line> lines_;
    std::vector<Watcher> watchers_;
};
