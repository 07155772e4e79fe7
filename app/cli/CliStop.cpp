#include "app/cli/CliStop.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace varnel::cli {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<core::TStopRequest*> Requested{nullptr};
std::atomic<int> Caught{0};
struct sigaction Previous[std::size(kStopSignals)]{};

extern "C" void OnStopSignal(int number) {
    // Only lock-free atomics here: the handler may run between any two
    // instructions of the walk.
    int none = 0;
    Caught.compare_exchange_strong(none, number);
    if (core::TStopRequest* stop = Requested.load()) stop->Request();
}

}  // namespace

int InterruptedStatus() {
    const int number = Caught.load();
    return 128 + (number != 0 ? number : SIGINT);
}

TStopOnInterrupt::TStopOnInterrupt(core::TStopRequest& stop) {
    static_assert(std::atomic<core::TStopRequest*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
    Requested.store(&stop);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Once caught, the next signal of that kind has its default effect again.
    // The file in hand is finished, so no system call of it may fail with
    // EINTR: a write of the report to a slow reader of standard error would
    // be lost.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        sigaction(kStopSignals[i], nullptr, &Previous[i]);
        // A signal ignored by whoever started the tool (nohup) stays ignored.
        if (Previous[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &action, nullptr);
    }
}

TStopOnInterrupt::~TStopOnInterrupt() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &Previous[i], nullptr);
    Requested.store(nullptr);
}

}  // namespace varnel::cli
