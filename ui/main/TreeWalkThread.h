#pragma once

// The worker thread of the window's tree add: walks folders with core's walk
// (core/FolderWalk.h), loads the records of the files it finds (on the
// preloader's threads, a folder or a few at a time) and queues them. The GUI
// thread takes them in slices and adds the rows itself, so that the track
// list and the record cache are only ever touched by the GUI thread, and
// what it does per file is only that.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ListCommands.h"
#include "core/Report.h"

namespace varnel::ui {

class TTreeWalkThread {
public:
    // Starts walking `roots` one after the other.
    explicit TTreeWalkThread(std::vector<std::string> roots);
    // Stops the walk and waits for the thread.
    ~TTreeWalkThread();
    TTreeWalkThread(const TTreeWalkThread&) = delete;
    TTreeWalkThread& operator=(const TTreeWalkThread&) = delete;

    // Ends the walk soon (between two files); what was not taken is dropped.
    void Cancel();
    bool Cancelled() const;

    // Up to `count` of the files loaded and not yet taken, in walk order.
    std::vector<core::TLoadedFile> Take(std::size_t count);
    // The walk has ended and every file found was taken.
    bool Done() const;
    // The folders that could not be listed; complete once Done().
    core::TReport Report() const;

private:
    void Walk(const std::vector<std::string>& roots, const std::stop_token& stop);

    mutable std::mutex Mutex_;
    // Signalled when the GUI thread has taken files: a walk that runs ahead
    // holds at most some thousands of loaded records.
    std::condition_variable_any Taken_;
    std::deque<core::TLoadedFile> Loaded_;
    bool Ended_ = false;
    core::TReport Report_;
    std::jthread Thread_;  // last: it starts once the members it uses exist
};

}  // namespace varnel::ui
