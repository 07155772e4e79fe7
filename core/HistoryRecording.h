#pragma once

// Where the commands meet the history (core/History.h): the application
// opens a command scope around each command that writes tags, and the few
// places where core hands a record to the engine's save open a file scope
// around that save. Within a file scope the engine's writer tells the
// history of each write (tags::TSaveObserver): the file's tags as it read
// them under the file's lock go to the history before the file changes, and
// are on disk by then; its tags as written, and its stamp, once the write is
// done (for a write a commit queue completes later, then). Without a command
// scope on the thread a file scope does nothing.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/History.h"
#include "core/Report.h"
#include "tags/Mp3Writer.h"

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

    // The command's recording, shared with the writes still pending.
    struct TRecording;

private:
    friend class THistoryFileScope;
    std::shared_ptr<TRecording> Recording_;
    THistoryCommandScope* Outer_;
};

// Around one file's saves. A save the history cannot take throws
// EHistoryUnwritable from the save, which then writes nothing.
class THistoryFileScope {
public:
    explicit THistoryFileScope(const std::string& path);
    ~THistoryFileScope();
    THistoryFileScope(const THistoryFileScope&) = delete;
    THistoryFileScope& operator=(const THistoryFileScope&) = delete;

private:
    tags::TSaveHooks Writing(const std::string& fileName, tags::TTagBlockViews before, tags::TTagBlockViews after);

    std::string Path_;
    std::shared_ptr<THistoryCommandScope::TRecording> Recording_;
    std::size_t Number_ = 0;  // in the command's history, from the first write on
    tags::TSaveObserver Observer_;
    std::optional<tags::TSaveObserverScope> Observing_;
};

// From here on no command of the process writes to the history (the
// command line's --no-history): a history that cannot be written refuses
// nothing then.
void DisableHistory() noexcept;

}  // namespace varnel::core
