#pragma once

#include <string>
#include <string_view>

// File-dialog filters are written the program's way, "Description|*.a;*.b|Other|*.c||"; Qt's
// dialogs want "Description (*.a *.b);;Other (*.c)".
std::string QtFileFilter(std::string_view filter);
