#pragma once

// The worker thread of the window's tree add: walks folders with core's walk
// (core/FolderWalk.h) and queues the files it finds. The GUI thread takes
// them in slices and adds the rows itself, so that the track list and the
// record cache are only ever touched by the GUI thread; the walk never waits
// for it.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

    // Ends the walk at the next folder; the files not yet taken are dropped.
    void Cancel();
    bool Cancelled() const;

    // Up to `count` of the files found and not yet taken, in walk order.
    std::vector<std::string> Take(std::size_t count);
    // The walk has ended and every file found was taken.
    bool Done() const;
    // How many files the walk has found so far.
    std::size_t FoundCount() const;
    // The folders that could not be listed; complete once Done().
    core::TReport Report() const;

private:
    mutable std::mutex Mutex_;
    std::deque<std::string> Found_;
    std::size_t FoundCount_ = 0;
    bool Ended_ = false;
    core::TReport Report_;
    std::jthread Thread_;  // last: it starts once the members it uses exist
};

}  // namespace varnel::ui
