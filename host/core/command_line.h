// The process's command line as the UTF-8 entry arguments of the application library.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vellumo::host {

class Win32Port;

// Longest text converted, in UTF-16 units; the rest is cut off.
inline constexpr std::size_t kMaxWideTextUnits = 32767;

// Empty text for no text or text that does not convert (an unpaired surrogate, say).
std::string utf8FromWide(Win32Port& port, const char16_t* text);

// Without the program path; an argument that does not convert stays in its place as empty text.
std::vector<std::string> commandLineArguments(Win32Port& port);

}  // namespace vellumo::host
