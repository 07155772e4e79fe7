// `varnel-cli info FILE...`: one JSON object per line per file.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/CliOperands.h"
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
    // A list of objects, each written by `object` into a line of its own.
    template <typename TItems, typename TObject>
    void List(std::string_view name, const TItems& items, TObject object) {
        Key(name);
        Out_ += '[';
        bool first = true;
        for (const auto& item : items) {
            if (!first) Out_ += ", ";
            first = false;
            TJsonLine inner(Out_);
            object(inner, item);
            Out_ += '}';
        }
        Out_ += ']';
    }
    void Finish() { Out_ += "}\n"; }

private:
    std::string& Out_;
    bool First_ = true;
};

// The audio facts, in the order of the JSON keys; the values of both tags follow them.
using tags::TMp3;
using TAppendFact = void (*)(TJsonLine& json, std::string_view key, const TMp3& mp3);
template <auto Get>
void TextFact(TJsonLine& json, std::string_view key, const TMp3& mp3) {
    json.String(key, (mp3.*Get)());
}
template <auto Get>
void NumberFact(TJsonLine& json, std::string_view key, const TMp3& mp3) {
    json.Number(key, (mp3.*Get)());
}
template <auto Get>
void FlagFact(TJsonLine& json, std::string_view key, const TMp3& mp3) {
    json.Flag(key, (mp3.*Get)());
}
struct TFact {
    std::string_view Key;
    TAppendFact Append;
};
constexpr TFact kFacts[] = {
    {"FileName", TextFact<&TMp3::FileName>},       {"FileSize", NumberFact<&TMp3::FileSize>},
    {"Duration", NumberFact<&TMp3::Duration>},     {"BitRate", NumberFact<&TMp3::BitRate>},
    {"SampleRate", NumberFact<&TMp3::SampleRate>}, {"Frames", NumberFact<&TMp3::Frames>},
    {"MpegVersion", TextFact<&TMp3::MpegVersion>}, {"Layer", TextFact<&TMp3::Layer>},
    {"ChannelMode", TextFact<&TMp3::ChannelMode>}, {"IsVBR", FlagFact<&TMp3::IsVBR>},
    {"HasCRC", FlagFact<&TMp3::HasCRC>},           {"IsCopyrighted", FlagFact<&TMp3::IsCopyrighted>},
    {"IsOriginal", FlagFact<&TMp3::IsOriginal>},   {"Emphasis", TextFact<&TMp3::Emphasis>},
    {"HasID3v1", FlagFact<&TMp3::HasID3v1>},       {"HasID3v2", FlagFact<&TMp3::HasID3v2>},
};

void AppendInfoLine(std::string& out, const tags::TMp3& mp3) {
    TJsonLine json(out);
    for (const TFact& fact : kFacts) fact.Append(json, fact.Key, mp3);
    for (const TId3v1Field field : {TId3v1Field::Title, TId3v1Field::Artist, TId3v1Field::Album, TId3v1Field::Year,
                                    TId3v1Field::Comment, TId3v1Field::Genre}) {
        json.String(tags::FieldName(field), mp3.Text(field));
    }
    for (const tags::TId3v2FrameInfo& frame : tags::Id3v2KnownFrames) json.String(frame.Name, mp3.Text(frame.Field));
    // From the load, which kept the start of each picture frame; read again
    // only when a picture's facts lay beyond what it held.
    const std::vector<tags::TPictureFacts> pictures = mp3.PictureFacts();
    json.List("Pictures", pictures, [](TJsonLine& item, const tags::TPictureFacts& p) {
        item.Number("type", p.Type);
        item.String("mime", p.Mime);
        item.String("description", p.Description);
        item.Number("bytes", static_cast<std::int64_t>(p.Bytes));
        item.Number("width", p.Width);
        item.Number("height", p.Height);
    });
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

void DescribeInfo(std::ostream& out) {
    std::vector<std::string> keys;
    for (const TFact& fact : kFacts) keys.emplace_back(fact.Key);
    out << "Prints each file's tags and audio facts as one JSON object per line. Keys:\n";
    PrintWrapped(out, keys, ", ", "  ");
    out << "  ID3v1 values:\n";
    PrintWrapped(out, Id3v1MemberNames(), ", ", "    ");
    out << "  ID3v2 values:\n";
    PrintWrapped(out, Id3v2MemberNames(AllId3v2Fields()), ", ", "    ");
    out << "  Pictures: a list of {\"type\", \"mime\", \"description\", \"bytes\", \"width\",\n"
           "    \"height\"}, the size from the image's header (0 when it cannot be read).\n";
    out << "A file that cannot be read gives {\"FileName\": ..., \"error\": ...}.\n";
}

int RunInfo(const TCommandLine& line, std::ostream& out, std::ostream&) {
    int status = 0;
    std::string pending;
    pending.reserve(kOutputChunk + 16 * 1024);
    const auto writePending = [&] {
        out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
        pending.clear();
    };
    const TOperandFiles operands = OperandFiles(line, line.Operands);
    for (const core::TReportItem& folder : operands.Folders.Items()) {
        AppendErrorLine(pending, folder.Path, folder.Reason);
        status = 1;
    }
    for (const std::string& file : operands.Files) {
        const std::size_t lineStart = pending.size();
        try {
            if (file.empty()) throw tags::EMp3Error(file, "empty file name");
            AppendInfoLine(pending, tags::TMp3(file));
        } catch (const tags::EMp3Error& e) {
            pending.resize(lineStart);
            AppendErrorLine(pending, file, e.Reason());
            status = 1;
        } catch (const std::exception& e) {
            pending.resize(lineStart);
            AppendErrorLine(pending, file, e.what());
            status = 1;
        }
        if (pending.size() >= kOutputChunk) writePending();
    }
    writePending();
    out.flush();
    return status;
}

constexpr TOption kInfoOptions[] = {kRecursiveOption};
constexpr TForm kInfoForms[] = {{.Mode = {}, .Options = kInfoOptions, .Operands = "FILE...", .Needs = "no file named"}};

}  // namespace

const TCommand kInfoCommand = {
    .Name = "info",
    .Forms = kInfoForms,
    .Describe = DescribeInfo,
    .Examples = {"info song.mp3", "info album/*.mp3 > tags.jsonl"},
    .Run = RunInfo,
};

}  // namespace varnel::cli
