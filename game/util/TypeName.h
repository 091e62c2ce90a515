#pragma once
// Readable C++ type names for log lines and object names ("brindle::ToastManager"): the
// engine's, under the names the game's helpers use.
#include "engine/core/TypeName.h"

namespace brindle {

using engine::TypeFullName;
using engine::TypeShortName;

}  // namespace brindle
