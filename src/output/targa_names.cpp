#include "output/targa_names.h"

#include <cctype>
#include <cstdio>

TargaSequence TargaSequenceOf(const std::string& chosenPath) {
    TargaSequence sequence;
    std::string base = chosenPath.substr(0, chosenPath.find('.'));
    long scale = 1;
    int digits = 0;
    // Digits come off from the last one backwards; the path's first character always stays.
    while (base.size() > 1 && std::isdigit(static_cast<unsigned char>(base.back()))) {
        if (digits < 6) {
            sequence.first += (base.back() - '0') * scale;
            scale *= 10;
        }
        ++digits;
        base.pop_back();
    }
    sequence.base = base;
    return sequence;
}

std::string TargaFramePath(const std::string& base, long number) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04ld", number);
    return base + digits + ".tga";
}
