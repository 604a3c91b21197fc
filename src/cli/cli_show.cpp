#include "cli/cli_show.h"

#include "cli/verbs.h"
#include "model/show_files.h"
#include "model/text.h"

#include <iostream>

void ToStderr(const std::string& line) {
    std::cerr << "kestrel-cli: " << line << "\n";
}

CliShow::CliShow(const std::string& profilePath)
    : profile_(profilePath), doc_(profile_, prompter_) {}

bool CliShow::Load(const std::string& show) {
    doc_.ProjectFolder = FolderOf(std::filesystem::absolute(show).string());
    std::string error;
    if (!LoadShowFile(show, doc_, error)) {
        Fail(show + ": " + error);
        return false;
    }
    return true;
}
