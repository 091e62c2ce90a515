#pragma once
// Class-wide state that must not outlive the engine it was made in.
//
// The game runs one engine for the whole process, but tests run many engines one after
// another in one process: a singleton destroyed when one test's engine shut down must not
// block the next test. Each engine gets a marker on first use that dies with it; class-wide
// state remembers the marker it was made under and starts afresh when it no longer matches.
#include <memory>

namespace brindle {

// The running engine's marker, or null when no engine runs. Thread-safe.
std::shared_ptr<void> CurrentEngineEpoch();

// True when `remembered` is not the running engine's marker; then it is set to it.
bool RenewEngineEpoch(std::weak_ptr<void>& remembered);

}  // namespace brindle
