#include "app/cli/CliStop.h"

#include <atomic>
#include <csignal>

namespace varnel::cli {
namespace {

std::atomic<core::TStopRequest*> Requested{nullptr};
struct sigaction Previous {};

extern "C" void OnInterrupt(int) {
    // Only lock-free atomics here: the handler may run between any two
    // instructions of the walk.
    if (core::TStopRequest* stop = Requested.load()) stop->Request();
}

}  // namespace

TStopOnInterrupt::TStopOnInterrupt(core::TStopRequest& stop) {
    static_assert(std::atomic<core::TStopRequest*>::is_always_lock_free);
    Requested.store(&stop);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Once caught, the next Ctrl+C has its default effect again.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &Previous);
}

TStopOnInterrupt::~TStopOnInterrupt() {
    sigaction(SIGINT, &Previous, nullptr);
    Requested.store(nullptr);
}

}  // namespace varnel::cli
