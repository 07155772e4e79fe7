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

#include "core/ListCommands.h"
#include "core/Messages.h"
#include "tags/FileRewrite.h"
#include "tags/Mp3Classes.h"
#include "util/FileUtils.h"

namespace varnel::core {

namespace {

// The journal is written again after so many further lines, so that a run
// cut short loses at most these.
constexpr std::size_t kSaveEvery = 4096;

// The length of the valid UTF-8 sequence at text[pos] (shortest form, no
// surrogate, at most U+10FFFF), or 0.
std::size_t ValidUtf8Length(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(pos);
    std::size_t length = 0;
    unsigned code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void AppendEscaped(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char escaped[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t length = ValidUtf8Length(text, i); length > 0) {
            out.append(text, i, length);
            i += length;
        } else {
            std::snprintf(escaped, sizeof escaped, "\\udc%02x", c);
            out += escaped;
            ++i;
        }
    }
    out += '"';
}

void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Reads the journal's own JSON: one flat object of strings and true/false.
class TLineReader {
public:
    explicit TLineReader(std::string_view line) : Line_(line) {}

    // The object's members, or nullopt when the line is not such an object.
    std::optional<std::unordered_map<std::string, std::string>> Object() {
        std::unordered_map<std::string, std::string> members;
        if (!Take('{')) return std::nullopt;
        if (Take('}')) return End() ? std::optional(members) : std::nullopt;
        do {
            std::string key;
            std::string value;
            if (!String(key) || !Take(':')) return std::nullopt;
            Space();
            if (Line_.substr(Pos_).starts_with("true")) {
                value = "true";
                Pos_ += 4;
            } else if (Line_.substr(Pos_).starts_with("false")) {
                value = "false";
                Pos_ += 5;
            } else if (!String(value)) {
                return std::nullopt;
            }
            members[key] = std::move(value);
        } while (Take(','));
        if (!Take('}') || !End()) return std::nullopt;
        return members;
    }

private:
    void Space() {
        while (Pos_ < Line_.size() && (Line_[Pos_] == ' ' || Line_[Pos_] == '\t' || Line_[Pos_] == '\r')) ++Pos_;
    }
    bool Take(char c) {
        Space();
        if (Pos_ >= Line_.size() || Line_[Pos_] != c) return false;
        ++Pos_;
        return true;
    }
    bool End() {
        Space();
        return Pos_ == Line_.size();
    }
    bool Hex4(unsigned& code) {
        if (Pos_ + 4 > Line_.size()) return false;
        code = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = Line_[Pos_ + i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            code = code * 16 + static_cast<unsigned>(digit);
        }
        Pos_ += 4;
        return true;
    }
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (Pos_ < Line_.size()) {
            const char c = Line_[Pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (Pos_ >= Line_.size()) return false;
            const char e = Line_[Pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/': out += e; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    unsigned code = 0;
                    if (!Hex4(code)) return false;
                    if (code >= 0xDC80 && code <= 0xDCFF) {
                        out += static_cast<char>(code & 0xFF);  // a byte that was not UTF-8
                    } else if (code >= 0xD800 && code <= 0xDBFF) {
                        unsigned low = 0;
                        if (!Line_.substr(Pos_).starts_with("\\u")) return false;
                        Pos_ += 2;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return false;
                    } else {
                        AppendUtf8(out, code);
                    }
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    std::string_view Line_;
    std::size_t Pos_ = 0;
};

std::string HeadLine(std::string_view time, bool undone) {
    std::string head = "{\"time\": ";
    AppendEscaped(head, time);
    head += undone ? ", \"undone\": true}\n" : ", \"undone\": false}\n";
    return head;
}

std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) throw std::system_error(errno ? errno : EIO, std::generic_category(), file.string());
    return bytes;
}

}  // namespace

std::filesystem::path RenameJournalFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home != nullptr ? home : "") / ".local" / "state";
    }
    return base / "varnel" / "renames";
}

TRenameJournal::TRenameJournal(std::filesystem::path folder) : Folder_(std::move(folder)) {}

void TRenameJournal::Add(const std::string& oldPath, const std::string& newPath) {
    Lines_ += "{\"old\": ";
    AppendEscaped(Lines_, oldPath);
    Lines_ += ", \"new\": ";
    AppendEscaped(Lines_, newPath);
    Lines_ += "}\n";
    ++Count_;
    // Best effort while the run goes on; Save reports a failure at the end.
    if (Count_ == 1 || Count_ - Saved_ >= kSaveEvery) {
        try {
            Save();
        } catch (const std::exception&) {
        }
    }
}

std::string TRenameJournal::Save() {
    if (Count_ == 0) return {};
    if (Path_.empty()) {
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
        std::error_code error;
        std::filesystem::create_directories(Folder_, error);
        std::string candidate = (Folder_ / (std::string(stamp) + fraction + "Z.jsonl")).string();
        for (int n = 1; util::FileExists(candidate); ++n)
            candidate = (Folder_ / (std::string(stamp) + fraction + "Z-" + std::to_string(n) + ".jsonl")).string();
        Path_ = candidate;
        Head_ = HeadLine(time, false);
    }
    tags::ReplaceFileContent(Path_, Head_ + Lines_);
    Saved_ = Count_;
    return Path_;
}

TJournal ReadRenameJournal(const std::filesystem::path& journal) {
    const std::string bytes = ReadWhole(journal);
    TJournal contents;
    std::size_t number = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string_view line(bytes.data() + start, end - start);
        start = end + 1;
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        const auto members = TLineReader(line).Object();
        if (number == 1 && members && members->contains("time")) {
            contents.Time = members->at("time");
            contents.Undone = members->contains("undone") && members->at("undone") == "true";
            continue;
        }
        // A relative path would be taken from whatever folder the undo runs in.
        if (!members || !members->contains("old") || !members->contains("new") ||
            !members->at("old").starts_with(util::kPathSeparator) ||
            !members->at("new").starts_with(util::kPathSeparator)) {
            contents.DamagedLines.push_back(number);
            continue;
        }
        contents.Lines.push_back({members->at("old"), members->at("new")});
    }
    return contents;
}

std::optional<std::filesystem::path> LastUndoableJournal(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> journals;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        if (entry->path().extension() == ".jsonl") journals.push_back(entry->path());
    std::sort(journals.begin(), journals.end());
    for (auto journal = journals.rbegin(); journal != journals.rend(); ++journal) {
        try {
            if (!ReadRenameJournal(*journal).Undone) return *journal;
        } catch (const std::exception&) {
            // An unreadable journal is no candidate; an older one may be.
        }
    }
    return std::nullopt;
}

TUndoResult UndoRenames(TTrackList& list, TMp3Cache& cache, const std::optional<std::filesystem::path>& journal) {
    TUndoResult result;
    TReport& report = result.Report;
    if (list.Busy()) {
        report.Info = std::string(kBusyText);
        return result;
    }
    const std::optional<std::filesystem::path> file = journal ? journal : LastUndoableJournal();
    if (!file) {
        report.Info = std::string(MessageEnglish(TMessage::NothingToUndo));
        return result;
    }
    const std::string journalPath = file->string();
    result.Journal = journalPath;
    TJournal contents;
    std::string bytes;
    try {
        bytes = ReadWhole(*file);
        contents = ReadRenameJournal(*file);
    } catch (const std::exception& failure) {
        report.Add(journalPath, failure);
        return result;
    }
    if (contents.Undone) {
        report.Info = std::string(MessageEnglish(TMessage::NothingToUndo));
        return result;
    }
    const TTrackList::TBusyScope busy(list);
    for (const std::size_t number : contents.DamagedLines)
        report.Add(journalPath, Filled(MessageEnglish(TMessage::JournalLineDamaged), {std::to_string(number)}));
    std::unordered_map<std::string, std::string> restored;  // new path -> old path
    for (auto line = contents.Lines.rbegin(); line != contents.Lines.rend(); ++line) {
        try {
            util::RenameNoReplace(line->NewPath, line->OldPath);
            restored[line->NewPath] = line->OldPath;
            result.Restored.push_back(*line);
            cache.FileRenamed(line->NewPath, line->OldPath);
        } catch (const std::system_error& failure) {
            if (failure.code() == std::errc::file_exists)
                report.Add(line->NewPath, std::string(MessageEnglish(TMessage::RestoreNameTaken)));
            else if (failure.code() == std::errc::no_such_file_or_directory)
                report.Add(line->NewPath, std::string(MessageEnglish(TMessage::RestoreFileGone)));
            else
                report.Add(line->NewPath, failure);
        }
    }
    for (std::size_t row = 0; row < list.RowCount(); ++row)
        if (const auto found = restored.find(list.Path(row)); found != restored.end())
            list.SetCellText(row, colPath, found->second);
    // Marked undone with the rest of its bytes as they were, damaged lines too.
    const std::size_t headEnd = bytes.find('\n');
    const std::string rest = contents.Time.empty()          ? bytes
                             : headEnd == std::string::npos ? std::string()
                                                            : bytes.substr(headEnd + 1);
    try {
        tags::ReplaceFileContent(journalPath, HeadLine(contents.Time, true) + rest);
    } catch (const std::exception& failure) {
        report.Add(journalPath, failure);
    }
    return result;
}

}  // namespace varnel::core
