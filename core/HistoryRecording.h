#pragma once

// Where the commands meet the history (core/History.h): the application
// opens a command scope around each command that writes tags, and the few
// places where core hands a record to the engine's save open a file scope
// around that save. A file scope writes the file's tags to the history
// before the save and its tags and stamp after it; without a command scope
// on the thread it does nothing.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/History.h"
#include "core/Report.h"

namespace varnel::core {

class THistoryCommandScope {
public:
    // Records the files written on this thread meanwhile as one command of
    // `store`, its entry made at the first file with the words `words` gives
    // then; with no store, nothing.
    THistoryCommandScope(THistoryStore* store, std::function<THistoryCommand()> words);
    THistoryCommandScope(THistoryStore* store, THistoryCommand command);
    ~THistoryCommandScope();
    THistoryCommandScope(const THistoryCommandScope&) = delete;
    THistoryCommandScope& operator=(const THistoryCommandScope&) = delete;

    // Ends the entry. Returns its id ("" when no file changed); `problems`
    // gets what could not be written to the history after a file's save.
    std::string Finish(TReport& problems);

private:
    friend class THistoryFileScope;
    friend void RecordAfterSave(std::size_t number) noexcept;
    std::size_t Before(const std::string& path);
    void After(std::size_t number) noexcept;

    THistoryStore* Store_;
    std::function<THistoryCommand()> Words_;
    std::unique_ptr<THistoryRecorder> Recorder_;
    THistoryCommandScope* Outer_;
    TReport Problems_;
    bool Finished_ = false;
};

// Around one file's save. Throws EHistoryUnwritable when the history cannot
// take the file: the save must then not happen.
class THistoryFileScope {
public:
    explicit THistoryFileScope(const std::string& path);
    ~THistoryFileScope();
    THistoryFileScope(const THistoryFileScope&) = delete;
    THistoryFileScope& operator=(const THistoryFileScope&) = delete;

    // For a save that completes later (a commit queue): the number to give
    // RecordAfterSave then, 0 when nothing is recorded; the scope's end then
    // records nothing.
    std::size_t Defer();

private:
    std::size_t Number_ = 0;
};

// From here on no command of the process writes to the history (the
// command line's --no-history): a history that cannot be written refuses
// nothing then.
void DisableHistory() noexcept;

// The file `number` (THistoryFileScope::Defer) is saved: its tags go to the
// history of the command in progress.
void RecordAfterSave(std::size_t number) noexcept;

}  // namespace varnel::core
