#pragma once

#include "platform/settings_keys.h"

#include <filesystem>
#include <string>
#include <vector>

// The program's settings file: an INI text of "[Section]" headers and "Key=value" lines, with
// integers kept as decimal text. Every write reaches the disk at once through a temporary file
// renamed over the old one, so a crash never leaves a half-written file. A missing, unreadable
// or garbled file reads as empty, and every read then yields its default.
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

    // Where the settings live unless the user names a file: KESTREL_PROFILE, else
    // $XDG_CONFIG_HOME/kestrel/kestrel.ini, else ~/.config/kestrel/kestrel.ini.
    static std::filesystem::path DefaultPath();

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    const std::string* Find(const std::string& section, const std::string& key) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);
    void Reload();
    bool Save() const;

    std::filesystem::path path_;
    std::vector<Section> sections_;
};
