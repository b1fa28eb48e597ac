// Strict UTF-16 to UTF-8, refusing unpaired surrogates; front ends without the platform's converter use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellumo::host {

std::optional<std::string> strictUtf8FromUtf16(std::u16string_view text);

}  // namespace vellumo::host
