#include "output/targa_names.h"

#include <cctype>
#include <cstdio>

TargaSequence TargaSequenceOf(const std::string& chosenPath) {
    TargaSequence sequence;
    // The folder stays as chosen, dots and all; only the file name is cut.
    const size_t nameAt = chosenPath.rfind('/') + 1;
    const std::string folder = chosenPath.substr(0, nameAt);
    const std::string name = chosenPath.substr(nameAt);
    std::string base = name.substr(0, name.find('.'));
    long scale = 1;
    int digits = 0;
    // Digits come off from the last one backwards; the name's first character always stays.
    while (base.size() > 1 && std::isdigit(static_cast<unsigned char>(base.back()))) {
        if (digits < 6) {
            sequence.first += (base.back() - '0') * scale;
            scale *= 10;
        }
        ++digits;
        base.pop_back();
    }
    sequence.base = folder + base;
    return sequence;
}

std::string TargaFramePath(const std::string& base, long number) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04ld", number);
    return base + digits + ".tga";
}
