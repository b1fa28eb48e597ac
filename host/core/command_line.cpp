/*
 * Turns the process's wide command line into UTF-8 strings through the port, converting each
 * argument after the program path by itself.
 */
#include "command_line.h"

#include "win32_port.h"

namespace vellumo::host {

std::string utf8FromWide(Win32Port& port, const char16_t* text) {
  if (text == nullptr) return {};
  // Bounded scan: never read past the cap looking for the terminator.
  std::size_t length = 0;
  while (length < kMaxWideTextUnits && text[length] != u'\0') ++length;
  if (length == 0) return {};

  const int units = static_cast<int>(length);
  // The first call only measures: with an explicit unit count no terminator is counted, so a lone
  // u'é' needs 2 bytes, which the second call then fills.
  const int needed = port.wideCharToMultiByte(kCpUtf8, kWcErrInvalidChars, text, units, nullptr, 0);
  if (needed <= 0) return {};
  std::string out(static_cast<std::size_t>(needed), '\0');
  const int written = port.wideCharToMultiByte(kCpUtf8, kWcErrInvalidChars, text, units, out.data(), needed);
  if (written <= 0) return {};
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::vector<std::string> commandLineArguments(Win32Port& port) {
  int count = 0;
  char16_t** argv = port.commandLineToArgv(port.getCommandLine(), count);
  if (argv == nullptr) return {};

  std::vector<std::string> arguments;
  // Without the guard, a count of 0 would turn count - 1 into a huge size.
  if (count > 1) arguments.reserve(static_cast<std::size_t>(count - 1));
  for (int i = 1; i < count; ++i) arguments.push_back(utf8FromWide(port, argv[i]));
  port.localFree(argv);
  return arguments;
}

}  // namespace vellumo::host
