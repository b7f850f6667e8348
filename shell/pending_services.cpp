/*
 * Keeps every note in a file-local list and also hands each note to an optional observer, which a
 * reset leaves in place.
 */
#include "shell/pending_services.h"

namespace olvek {

namespace {
std::vector<std::string> gPendingCalls;
std::function<void(const std::string &)> gPendingObserver;
} // namespace

void PendingServiceCall(const std::string &what) {
    gPendingCalls.push_back(what);
    // An empty std::function means no observer is set.
    if (gPendingObserver)
        gPendingObserver(what);
}

const std::vector<std::string> &PendingServiceCalls() {
    return gPendingCalls;
}

void SetPendingServiceObserver(std::function<void(const std::string &)> observer) {
    gPendingObserver = std::move(observer);
}

void ResetPendingServiceCalls() {
    gPendingCalls.clear();
}

} // namespace olvek
