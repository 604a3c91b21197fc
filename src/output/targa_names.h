#pragma once

#include <string>

// Where a Targa sequence's frames go: a chosen path "take0098.tga" gives the base "take" and the
// first number 98, and the frames are take0098.tga, take0099.tga and on.
struct TargaSequence {
    std::string base;
    long first = 0;
};

// Cuts the file name at its first "." and takes the digits that end what is left as the first
// number (the last six of them; none means 0). The folder is kept as it is: my.shots/a01.tga
// gives the base my.shots/a and the number 1.
TargaSequence TargaSequenceOf(const std::string& chosenPath);

// "%s%04ld.tga" of the base and a number.
std::string TargaFramePath(const std::string& base, long number);
