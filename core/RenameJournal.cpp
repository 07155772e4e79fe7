#include "core/RenameJournal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/JsonLine.h"
#include "core/ListCommands.h"
#include "core/Messages.h"
#include "tags/Mp3Classes.h"
#include "tags/PosixRewriteIo.h"
#include "util/FileUtils.h"
#include "util/JsonText.h"

namespace varnel::core {

namespace {

// The head's mark of the journals of this version.
constexpr std::string_view kJournalMark = "varnel renames";
// A longer first line is no head.
constexpr std::size_t kMaxHeadBytes = 4096;
// A run's lines are flushed to disk after so many more, so that a crash
// loses at most these.
constexpr std::size_t kSyncEvery = 4096;
constexpr std::string_view kUndoneMember = ", \"undone\": true";

std::string HeadLine(std::string_view time, bool undone) {
    std::string head = "{\"journal\": ";
    util::AppendJsonString(head, kJournalMark);
    head += ", \"time\": ";
    util::AppendJsonString(head, time);
    head += undone ? ", \"undone\": true}\n" : ", \"undone\": false}\n";
    return head;
}

std::string LineText(std::string_view oldPath, std::string_view newPath, bool undone) {
    std::string line = "{\"old\": ";
    util::AppendJsonString(line, oldPath);
    line += ", \"new\": ";
    util::AppendJsonString(line, newPath);
    if (undone) line += kUndoneMember;
    line += "}\n";
    return line;
}

// "2027-01-02T03:04:05Z", as Open writes it.
bool IsJournalTime(std::string_view time) {
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
    if (time.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? time[i] < '0' || time[i] > '9' : time[i] != shape[i]) return false;
    return true;
}

struct THead {
    std::string Time;
    bool Undone = false;
};

// A journal's head holds its time and whether it was undone, and in this
// version the mark, and nothing else.
std::optional<THead> ReadHead(std::string_view line) {
    const auto members = ReadJsonLine(line);
    if (!members) return std::nullopt;
    for (const auto& member : *members)
        if (member.first != "journal" && member.first != "time" && member.first != "undone") return std::nullopt;
    const auto time = members->find("time");
    const auto undone = members->find("undone");
    const auto mark = members->find("journal");
    if (time == members->end() || !IsJournalTime(time->second) || undone == members->end() ||
        (undone->second != "true" && undone->second != "false") ||
        (mark != members->end() && mark->second != kJournalMark))
        return std::nullopt;
    return THead{time->second, undone->second == "true"};
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Blank, or the room a run cut short left unwritten.
bool IsEmptyLine(std::string_view line) { return line.find_first_not_of(std::string_view(" \t\r\0", 4)) == line.npos; }

// The file's bytes when its first line is a journal's head; of another file
// no more than that line is read.
std::optional<std::string> ReadJournalBytes(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), file.string());
    struct TCloser {
        int Fd;
        ~TCloser() { ::close(Fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw std::system_error(errno, std::generic_category(), file.string());
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    std::string bytes;
    const auto readMore = [&](std::size_t most) {
        const std::size_t before = bytes.size();
        bytes.resize(before + most);
        ssize_t n;
        do {
            n = ::read(fd, bytes.data() + before, most);
        } while (n < 0 && errno == EINTR);
        if (n < 0) throw std::system_error(errno, std::generic_category(), file.string());
        bytes.resize(before + static_cast<std::size_t>(n));
        return n > 0;
    };
    while (bytes.find('\n') == std::string::npos && bytes.size() < kMaxHeadBytes &&
           readMore(kMaxHeadBytes - bytes.size())) {
    }
    if (!ReadHead(std::string_view(bytes).substr(0, bytes.find('\n')))) return std::nullopt;
    while (readMore(1 << 16)) {
    }
    return bytes;
}

TJournal ParseJournal(std::string_view bytes) {
    const std::vector<std::string_view> lines = SplitLines(bytes);
    const THead head = *ReadHead(lines.front());
    TJournal contents;
    contents.Time = head.Time;
    bool open = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (IsEmptyLine(lines[i])) continue;
        const auto members = ReadJsonLine(lines[i]);
        const auto member = [&](const char* key) {
            const auto found = members->find(key);
            return found == members->end() ? std::string() : found->second;
        };
        if (!members || member("old").empty() || member("new").empty()) {
            contents.DamagedLines.push_back(i + 1);
            continue;
        }
        // An earlier version marks the head alone.
        const bool undone = head.Undone || member("undone") == "true";
        open = open || !undone;
        contents.Lines.push_back({member("old"), member("new"), undone, i + 1});
    }
    contents.Undone = !open;
    return contents;
}

// The path the run renamed, whichever folder an undo runs in; as it is when
// the current folder is gone (an undo then refuses a relative one).
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.native();
}

// Makes a new entry of the folder last through a crash, where the file
// system can; a folder that cannot be flushed so is no reason to fail.
void SyncFolder(const std::filesystem::path& folder) noexcept {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    // Never the current folder: without HOME, the home the system knows.
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

}  // namespace

namespace {

// The program's state folder, or nothing when there is no home.
std::filesystem::path StateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const std::filesystem::path home = HomeFolder();
        if (home.empty()) return {};
        base = home / ".local" / "state";
    }
    return base / "varnel";
}

}  // namespace

std::filesystem::path RenameJournalFolder() {
    const std::filesystem::path state = StateFolder();
    return state.empty() ? state : state / "history" / "renames";
}

std::filesystem::path EarlierRenameJournalFolder() {
    const std::filesystem::path state = StateFolder();
    return state.empty() ? state : state / "renames";
}

std::vector<std::filesystem::path> RenameJournalFolders() {
    return {RenameJournalFolder(), EarlierRenameJournalFolder()};
}

TRenameJournal::TRenameJournal(std::filesystem::path folder, tags::TRewriteIo* io)
    : Folder_(std::move(folder)),
      OwnIo_(io != nullptr ? nullptr : std::make_unique<tags::TPosixRewriteIo>()),
      Io_(io != nullptr ? io : OwnIo_.get()) {}

TRenameJournal::~TRenameJournal() {
    if (Fd_ < 0) return;
    try {
        Save();
    } catch (const std::exception&) {
        // Save closed it; what it could not flush, the run has reported.
    }
}

void TRenameJournal::Close() noexcept {
    if (Fd_ >= 0) Io_->Close(Fd_);
    Fd_ = -1;
    Lock_.Release();
}

void TRenameJournal::Open(std::size_t room) {
    if (Fd_ >= 0) return;
    const auto refused = [](tags::TCause cause) {
        return Cause(TMessage::JournalUnwritable).Because(std::move(cause));
    };
    if (Folder_.empty()) throw EJournalUnwritable("", refused(Cause(TMessage::NoHomeFolder)));
    try {
        std::filesystem::create_directories(Folder_);
    } catch (const std::exception& failure) {
        throw EJournalUnwritable(Folder_.string(), refused(CauseOf(failure)));
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto nanos =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1000000000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", &utc);
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%09lld", static_cast<long long>(nanos));
    const std::string name = std::string(stamp) + fraction + "Z";
    std::string path;
    try {
        for (int n = 0;; ++n) {
            path = (Folder_ / (name + (n == 0 ? "" : "-" + std::to_string(n)) + ".jsonl")).string();
            try {
                Io_->CreateEmpty(path);
                break;
            } catch (const std::system_error& failure) {
                if (failure.code() != std::errc::file_exists || n == 99) throw;
            }
        }
    } catch (const std::exception& failure) {
        throw EJournalUnwritable(Folder_.string(), refused(CauseOf(failure)));
    }
    try {
        Path_ = path;
        Fd_ = Io_->OpenForUpdate(Path_);
        Lock_ = tags::TFileLock(Path_);
        const std::string head = HeadLine(time, false);
        Reserved_ = static_cast<std::int64_t>(head.size() + room);
        Io_->Reserve(Fd_, Reserved_);
        Io_->WriteAt(Fd_, head.data(), head.size(), 0);
        Io_->Sync(Fd_);
        SyncFolder(Folder_);
        Length_ = static_cast<std::int64_t>(head.size());
    } catch (const std::exception& failure) {
        Close();
        Io_->Remove(Path_);
        Path_.clear();
        throw EJournalUnwritable(path, refused(CauseOf(failure)));
    }
}

std::size_t TRenameJournal::LineSize(const std::string& oldPath, const std::string& newPath) {
    return LineText(AbsolutePath(oldPath), AbsolutePath(newPath), false).size();
}

void TRenameJournal::Add(const std::string& oldPath, const std::string& newPath) {
    Open();
    try {
        const std::string line = LineText(AbsolutePath(oldPath), AbsolutePath(newPath), false);
        const auto end = Length_ + static_cast<std::int64_t>(line.size());
        if (end > Reserved_) {
            Io_->Reserve(Fd_, end);
            Reserved_ = end;
        }
        // A line written in part lies past Length_, which Save cuts off.
        Io_->WriteAt(Fd_, line.data(), line.size(), Length_);
        Length_ = end;
        if (++Count_ % kSyncEvery == 0) Io_->Sync(Fd_);
    } catch (const std::exception& failure) {
        throw EJournalUnwritable(Path_, CauseOf(failure));
    }
}

std::string TRenameJournal::Save() {
    if (Fd_ < 0) return Count_ > 0 ? Path_ : std::string();
    if (Count_ == 0) {
        Close();
        Io_->Remove(Path_);
        return {};
    }
    try {
        Io_->Truncate(Fd_, Length_);
        Io_->Sync(Fd_);
    } catch (const std::exception& failure) {
        Close();
        throw EJournalUnwritable(Path_, CauseOf(failure));
    }
    Close();
    return Path_;
}

std::optional<TJournal> ReadRenameJournal(const std::filesystem::path& journal) {
    const std::optional<std::string> bytes = ReadJournalBytes(journal);
    if (!bytes) return std::nullopt;
    return ParseJournal(*bytes);
}

std::optional<std::filesystem::path> LastUndoableJournal(const std::vector<std::filesystem::path>& folders) {
    std::vector<std::filesystem::path> journals;
    for (const std::filesystem::path& folder : folders) {
        if (folder.empty()) continue;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(folder, error);
             !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
            if (entry->path().extension() == ".jsonl") journals.push_back(entry->path());
    }
    // Named by the time of their runs, in whichever folder.
    std::sort(journals.begin(), journals.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return a.filename() < b.filename();
    });
    for (auto journal = journals.rbegin(); journal != journals.rend(); ++journal) {
        try {
            if (const auto contents = ReadRenameJournal(*journal); contents && !contents->Undone) return *journal;
        } catch (const std::exception&) {
            // An unreadable journal is no candidate; an older one may be.
        }
    }
    return std::nullopt;
}

namespace {

// The journal's next version, begun before any file moves, so that a folder
// that takes no new file or a full disk refuses the undo instead of leaving
// restored names unmarked. Put in the journal's place by Commit; dropped
// otherwise.
class TNewJournal {
public:
    TNewJournal(tags::TRewriteIo& io, const std::filesystem::path& journal, std::size_t room)
        : Io_(io), Journal_(journal) {
        Fd_ = Io_.CreateTemporary(journal.parent_path(), journal.filename().native(), Created_);
        try {
            Io_.Reserve(Fd_, static_cast<std::int64_t>(room));
        } catch (...) {
            Drop();
            throw;
        }
    }
    ~TNewJournal() { Drop(); }
    TNewJournal(const TNewJournal&) = delete;
    TNewJournal& operator=(const TNewJournal&) = delete;

    void Commit(const std::string& bytes) {
        Io_.WriteAt(Fd_, bytes.data(), bytes.size(), 0);
        Io_.Truncate(Fd_, static_cast<std::int64_t>(bytes.size()));
        Io_.Sync(Fd_);
        Io_.ReplaceWith(Fd_, Created_, Journal_);
        Created_.clear();
        SyncFolder(Journal_.parent_path());
        Drop();
    }

private:
    void Drop() noexcept {
        if (Fd_ < 0) return;
        Io_.Close(Fd_);
        Fd_ = -1;
        if (!Created_.empty()) Io_.Remove(Created_);
    }

    tags::TRewriteIo& Io_;
    std::filesystem::path Journal_;
    std::filesystem::path Created_;
    int Fd_ = -1;
};

}  // namespace

namespace {

// An undo (each open line's file back to its old name, the last renamed
// first) or a redo (each undone line's file to its new name again, in the
// run's order), then the journal anew with the lines moved marked.
TUndoResult RunJournal(TTrackList& list, TMp3Cache& cache, const std::filesystem::path& file, bool undo,
                       tags::TRewriteIo* io) {
    TUndoResult result;
    TReport& report = result.Report;
    const std::string journalPath = file.string();
    result.Journal = journalPath;
    // A run still writing the journal, or another undo of it, ends first.
    const tags::TFileLock lock(file);
    std::optional<std::string> bytes;
    try {
        bytes = ReadJournalBytes(file);
    } catch (const std::exception& failure) {
        report.Add(journalPath, failure);
        return result;
    }
    if (!bytes) {
        result.NotAJournal = true;
        report.Add(journalPath, Cause(TMessage::NotAJournal));
        return result;
    }
    const TJournal contents = ParseJournal(*bytes);
    const auto due = [undo](const TJournalLine& line) { return line.Undone != undo; };
    if (std::none_of(contents.Lines.begin(), contents.Lines.end(), due)) {
        report.Info = Cause(undo ? TMessage::NothingToUndo : TMessage::NothingToRedo);
        return result;
    }
    const TTrackList::TBusyScope busy(list);
    for (const std::size_t number : contents.DamagedLines)
        report.Add(journalPath, Cause(TMessage::JournalLineDamaged, std::to_string(number)));
    tags::TPosixRewriteIo posixIo;
    std::optional<TNewJournal> next;
    try {
        next.emplace(io != nullptr ? *io : posixIo, file,
                     bytes->size() + kJournalMark.size() + kUndoneMember.size() * contents.Lines.size() + 64);
    } catch (const std::exception& failure) {
        report.Add(journalPath, Cause(TMessage::JournalNotRewritten).Because(CauseOf(failure)));
        return result;
    }
    std::unordered_map<std::string, std::string> moved;  // the path a row shows -> its path now
    std::unordered_set<std::size_t> movedLines;          // their numbers
    const auto run = [&](const TJournalLine& line) {
        if (!due(line)) return;
        if (!std::filesystem::path(line.OldPath).is_absolute() || !std::filesystem::path(line.NewPath).is_absolute()) {
            // Which folder it meant is not known: guessing could move another file.
            report.Add(journalPath, Cause(TMessage::JournalLineRelative, std::to_string(line.Number)));
            return;
        }
        const std::string& from = undo ? line.NewPath : line.OldPath;
        const std::string& to = undo ? line.OldPath : line.NewPath;
        try {
            util::RenameNoReplace(from, to);
            moved[from] = to;
            movedLines.insert(line.Number);
            result.Restored.push_back(line);
            cache.FileRenamed(from, to);
        } catch (const std::system_error& failure) {
            if (failure.code() == std::errc::file_exists)
                report.Add(from, Cause(undo ? TMessage::RestoreNameTaken : TMessage::RedoNameTaken));
            else if (failure.code() == std::errc::no_such_file_or_directory)
                report.Add(from, Cause(undo ? TMessage::RestoreFileGone : TMessage::RedoFileGone));
            else
                report.Add(from, failure);
        }
    };
    if (undo)
        std::for_each(contents.Lines.rbegin(), contents.Lines.rend(), run);
    else
        std::for_each(contents.Lines.begin(), contents.Lines.end(), run);
    if (result.Restored.empty()) return result;
    for (std::size_t row = 0; row < list.RowCount(); ++row)
        if (const auto found = moved.find(list.Path(row)); found != moved.end())
            list.SetCellText(row, colPath, found->second);
    // The lines as they were, damaged ones too, those moved now marked. A
    // journal of an earlier version marks only its head: each of its lines
    // then says for itself.
    const std::vector<std::string_view> lines = SplitLines(*bytes);
    bool open = false;
    std::string body;
    std::size_t read = 0;  // the first of contents.Lines not before line i
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (IsEmptyLine(lines[i])) continue;
        while (read < contents.Lines.size() && contents.Lines[read].Number < i + 1) ++read;
        const TJournalLine* parsed =
            read < contents.Lines.size() && contents.Lines[read].Number == i + 1 ? &contents.Lines[read] : nullptr;
        const bool undone = parsed != nullptr && (movedLines.contains(i + 1) ? undo : parsed->Undone);
        if (parsed != nullptr && !undone) open = true;
        if (parsed != nullptr && (movedLines.contains(i + 1) || contents.Undone)) {
            body += LineText(parsed->OldPath, parsed->NewPath, undone);
        } else {
            body += lines[i];
            body += '\n';
        }
    }
    try {
        next->Commit(HeadLine(contents.Time, !open) + body);
    } catch (const std::exception& failure) {
        report.Add(journalPath, failure);
    }
    return result;
}

}  // namespace

TUndoResult UndoRenames(TTrackList& list, TMp3Cache& cache, const std::optional<std::filesystem::path>& journal,
                        tags::TRewriteIo* io) {
    if (list.Busy()) {
        TUndoResult result;
        result.Report.Info = Cause(TMessage::Busy);
        return result;
    }
    const std::optional<std::filesystem::path> file = journal ? journal : LastUndoableJournal();
    if (!file) {
        TUndoResult result;
        result.Report.Info = Cause(TMessage::NothingToUndo);
        return result;
    }
    return RunJournal(list, cache, *file, true, io);
}

TUndoResult RedoRenames(TTrackList& list, TMp3Cache& cache, const std::filesystem::path& journal,
                        tags::TRewriteIo* io) {
    if (list.Busy()) {
        TUndoResult result;
        result.Report.Info = Cause(TMessage::Busy);
        return result;
    }
    return RunJournal(list, cache, journal, false, io);
}

}  // namespace varnel::core
