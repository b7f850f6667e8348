#pragma once
// Services of subsystems that are not built yet do nothing a user could see; each only notes that
// it was reached, so that the order in which the shell calls them can be checked until they land.
#include <functional>
#include <string>
#include <vector>

namespace olvek {

void PendingServiceCall(const std::string &what);
// Every note since the last reset, in order.
const std::vector<std::string> &PendingServiceCalls();
// Also hands every note to observer (null: none), to see the notes among other logs.
void SetPendingServiceObserver(std::function<void(const std::string &)> observer);
// Forgets the notes (the observer stays).
void ResetPendingServiceCalls();

} // namespace olvek
