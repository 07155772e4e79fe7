// `varnel-cli info FILE...`: one JSON object per line per file.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CliCommands.h"
#include "app/cli/CliText.h"
#include "tags/Mp3Classes.h"
#include "tags/TextCodec.h"
#include "util/TextUtils.h"

namespace varnel::cli {

namespace {

using tags::TId3v1Field;
using tags::TId3v2Field;

void AppendJsonString(std::string& out, std::string_view text) {
    // Texts are UTF-8 already; a file name may hold any bytes, and JSON must not.
    std::string valid;
    if (!tags::IsAscii(text)) {
        valid = tags::SanitizeUtf8(text);
        text = valid;
    }
    out += '"';
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // DEL and C1 are valid JSON as they are, but a terminal may act on them.
        const std::size_t control = c < 0x20 || c >= 0x7F ? util::ControlCharLength(text, i) : 0;
        if (control == 0 && c != '"' && c != '\\') continue;
        out.append(text, plainFrom, i - plainFrom);
        plainFrom = i + std::max<std::size_t>(control, 1);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default: {
                const unsigned code = control == 2 ? static_cast<unsigned char>(text[i + 1]) : c;
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
                out += escaped;
            }
        }
        i = plainFrom - 1;
    }
    out.append(text, plainFrom, text.size() - plainFrom);
    out += '"';
}

// Writes one JSON object into a buffer that many lines share, so that a run
// over thousands of files allocates no string per line.
class TJsonLine {
public:
    explicit TJsonLine(std::string& out) : Out_(out) {}
    // Key names are plain identifiers: they need no escaping.
    void Key(std::string_view name) {
        Out_ += First_ ? "{\"" : ", \"";
        First_ = false;
        Out_ += name;
        Out_ += "\": ";
    }
    void String(std::string_view name, std::string_view value) {
        Key(name);
        AppendJsonString(Out_, value);
    }
    void Number(std::string_view name, std::int64_t value) {
        Key(name);
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        Out_.append(digits, static_cast<std::size_t>(end - digits));
    }
    void Flag(std::string_view name, bool value) {
        Key(name);
        Out_ += value ? "true" : "false";
    }
    void Finish() { Out_ += "}\n"; }

private:
    std::string& Out_;
    bool First_ = true;
};

void AppendInfoLine(std::string& out, const tags::TMp3& mp3) {
    TJsonLine json(out);
    json.String("FileName", mp3.FileName());
    json.Number("FileSize", mp3.FileSize());
    json.Number("Duration", mp3.Duration());
    json.Number("BitRate", mp3.BitRate());
    json.Number("SampleRate", mp3.SampleRate());
    json.Number("Frames", mp3.Frames());
    json.String("MpegVersion", mp3.MpegVersion());
    json.String("Layer", mp3.Layer());
    json.String("ChannelMode", mp3.ChannelMode());
    json.Flag("IsVBR", mp3.IsVBR());
    json.Flag("HasCRC", mp3.HasCRC());
    json.Flag("IsCopyrighted", mp3.IsCopyrighted());
    json.Flag("IsOriginal", mp3.IsOriginal());
    json.String("Emphasis", mp3.Emphasis());
    json.Flag("HasID3v1", mp3.HasID3v1());
    json.Flag("HasID3v2", mp3.HasID3v2());
    for (const TId3v1Field field : {TId3v1Field::Title, TId3v1Field::Artist, TId3v1Field::Album, TId3v1Field::Year,
                                    TId3v1Field::Comment, TId3v1Field::Genre}) {
        json.String(tags::FieldName(field), mp3.Text(field));
    }
    for (const tags::TId3v2FrameInfo& frame : tags::Id3v2KnownFrames) json.String(frame.Name, mp3.Text(frame.Field));
    json.Finish();
}

void AppendErrorLine(std::string& out, const std::string& fileName, const std::string& reason) {
    TJsonLine json(out);
    json.String("FileName", fileName);
    json.String("error", reason.empty() ? "unknown error" : reason);
    json.Finish();
}

// Lines are written in pieces of about this size: one system call for dozens of files.
constexpr std::size_t kOutputChunk = 64 * 1024;

}  // namespace

int RunInfo(Args args, std::ostream& out, std::ostream& err) {
    std::vector<const std::string*> files;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--help") {
            PrintCommandUsage("info", out);
            return 0;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            err << "varnel-cli info: unknown option '" << TerminalText(arg) << "'\n";
            PrintCommandUsage("info", err);
            return 2;
        } else {
            files.push_back(&arg);
        }
    }
    if (files.empty()) {
        err << "varnel-cli info: no file named\n";
        PrintCommandUsage("info", err);
        return 2;
    }
    int status = 0;
    std::string pending;
    pending.reserve(kOutputChunk + 16 * 1024);
    const auto writePending = [&] {
        out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
        pending.clear();
    };
    for (const std::string* file : files) {
        const std::size_t lineStart = pending.size();
        try {
            if (file->empty()) throw tags::EMp3Error(*file, "empty file name");
            AppendInfoLine(pending, tags::TMp3(*file));
        } catch (const tags::EMp3Error& e) {
            pending.resize(lineStart);
            AppendErrorLine(pending, *file, e.Reason());
            status = 1;
        } catch (const std::exception& e) {
            pending.resize(lineStart);
            AppendErrorLine(pending, *file, e.what());
            status = 1;
        }
        if (pending.size() >= kOutputChunk) writePending();
    }
    writePending();
    out.flush();
    return status;
}

}  // namespace varnel::cli
