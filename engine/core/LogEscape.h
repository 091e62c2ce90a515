#pragma once
// How a log line writes the control characters of a value: C0 controls, DEL, C1 controls and
// U+2028/2029 become \n, \r, \t, \xNN or \uNNNN. Log::Write passes every line through it, so
// whatever a value from outside holds (a song name, a reply), one call writes one line.
#include <string>
#include <string_view>

namespace engine {

std::string EscapeLogControl(std::string_view text);

}  // namespace engine
