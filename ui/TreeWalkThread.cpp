/*
 * Runs the folder walk on its own thread and hands the found files over through a queue guarded by
 * one mutex. The walk pushes them in batches, and the caller drains them with Take until Done. A
 * stop request ends the walk early, but the report is still stored and the end still marked.
 */
#include "ui/TreeWalkThread.h"

#include "core/FolderWalk.h"

#include <algorithm>
#include <utility>

namespace varnel::ui {

TTreeWalkThread::TTreeWalkThread(std::vector<std::string> roots)
    : Thread_([this, roots = std::move(roots)](std::stop_token stop) {
          core::TReport report;
          for (const std::string& root : roots) {
              if (stop.stop_requested()) break;
              report.Append(core::WalkMp3Tree(
                  root,
                  [this](std::vector<std::string>&& files) {
                      const std::lock_guard lock(Mutex_);
                      FoundCount_ += files.size();
                      for (std::string& file : files) Found_.push_back(std::move(file));
                  },
                  stop));
          }
          // The report and the end flag are set under one lock, so a caller that sees Done gets
          // the full report; before that it is empty.
          const std::lock_guard lock(Mutex_);
          Report_ = std::move(report);
          Ended_ = true;
      }) {}

TTreeWalkThread::~TTreeWalkThread() = default;  // the jthread asks to stop and joins

void TTreeWalkThread::Cancel() {
    Thread_.request_stop();
    const std::lock_guard lock(Mutex_);
    Found_.clear();
}

bool TTreeWalkThread::Cancelled() const { return Thread_.get_stop_token().stop_requested(); }

std::vector<std::string> TTreeWalkThread::Take(std::size_t count) {
    const std::lock_guard lock(Mutex_);
    // A batch can arrive after Cancel has cleared the queue; it is dropped here, and Done stays
    // false until then.
    if (Cancelled()) Found_.clear();
    std::vector<std::string> files;
    const std::size_t n = std::min(count, Found_.size());
    files.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        files.push_back(std::move(Found_.front()));
        Found_.pop_front();
    }
    return files;
}

bool TTreeWalkThread::Done() const {
    const std::lock_guard lock(Mutex_);
    return Ended_ && Found_.empty();
}

std::size_t TTreeWalkThread::FoundCount() const {
    const std::lock_guard lock(Mutex_);
    return FoundCount_;
}

core::TReport TTreeWalkThread::Report() const {
    const std::lock_guard lock(Mutex_);
    return Report_;
}

}  // namespace varnel::ui
