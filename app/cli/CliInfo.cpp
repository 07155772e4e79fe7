// `varnel-cli info FILE...`: one JSON object per line per file.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/CliJson.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliResults.h"
#include "app/cli/CliStop.h"
#include "app/cli/CliText.h"
#include "core/TagTypes.h"
#include "util/TextUtils.h"

namespace varnel::cli {

namespace {

using core::TId3v1Field;
using core::TId3v2Field;

// The audio facts, in the order of the JSON keys; the values of both tags follow them.
using core::TMp3;
using TAppendFact = void (*)(TJsonLine& json, std::string_view key, const TMp3& mp3);
// The getter is a template argument, not a stored pointer, so each instance is a plain function of
// the one TAppendFact signature. That lets getters with different return types stand side by side
// in a constexpr table.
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
// Pairs a JSON key with the function that writes its value. AppendInfoLine and DescribeInfo both
// walk kFacts, so a row added there shows up in the output and in the help, at the same position.
struct TFact {
    std::string_view Key;
    TAppendFact Append;
};
// After "FileName", the file as it was typed.
constexpr TFact kFacts[] = {
    {"FileSize", NumberFact<&TMp3::FileSize>},
    {"Duration", NumberFact<&TMp3::Duration>},
    {"BitRate", NumberFact<&TMp3::BitRate>},
    {"SampleRate", NumberFact<&TMp3::SampleRate>},
    {"Frames", NumberFact<&TMp3::Frames>},
    {"MpegVersion", TextFact<&TMp3::MpegVersion>},
    {"Layer", TextFact<&TMp3::Layer>},
    {"ChannelMode", TextFact<&TMp3::ChannelMode>},
    {"IsVBR", FlagFact<&TMp3::IsVBR>},
    {"HasCRC", FlagFact<&TMp3::HasCRC>},
    {"IsCopyrighted", FlagFact<&TMp3::IsCopyrighted>},
    {"IsOriginal", FlagFact<&TMp3::IsOriginal>},
    {"Emphasis", TextFact<&TMp3::Emphasis>},
    {"HasID3v1", FlagFact<&TMp3::HasID3v1>},
    {"HasID3v2", FlagFact<&TMp3::HasID3v2>},
};

// Appends to `out` piece by piece. An exception on the way leaves a half-written object behind,
// which the caller has to cut off, as RunInfo does.
void AppendInfoLine(std::string& out, const std::string& shown, const core::TMp3& mp3) {
    TJsonLine json(out);
    json.String("FileName", shown);
    for (const TFact& fact : kFacts) fact.Append(json, fact.Key, mp3);
    for (const TId3v1Field field : {TId3v1Field::Title, TId3v1Field::Artist, TId3v1Field::Album, TId3v1Field::Year,
                                    TId3v1Field::Comment, TId3v1Field::Genre}) {
        json.String(core::FieldName(field), mp3.Text(field));
    }
    // No frame is skipped when its text is empty, so the lines of all files that load carry the
    // same keys.
    for (const core::TId3v2FrameInfo& frame : core::Id3v2KnownFrames) json.String(frame.Name, mp3.Text(frame.Field));
    // From the load, which kept the start of each picture frame; read again
    // only when a picture's facts lay beyond what it held.
    const std::vector<core::TPictureFacts> pictures = mp3.PictureFacts();
    // List opens each item on the same buffer and adds the closing brace itself. The lambda must
    // not call Finish, which would add a second brace and a newline in the middle of the line.
    json.List("Pictures", pictures, [](TJsonLine& item, const core::TPictureFacts& p) {
        item.Number("type", p.Type);
        item.String("mime", p.Mime);
        item.String("description", p.Description);
        item.Number("bytes", static_cast<std::int64_t>(p.Bytes));
        item.Number("width", p.Width);
        item.Number("height", p.Height);
    });
    json.Finish();
}

// The file's line says why it has no facts; standard error says it too, for
// the user whose output goes to a file.
void AppendErrorLine(std::string& out, const std::string& fileName, const std::string& reason, std::ostream& err) {
    // The two arms differ in type, so the result is a temporary string; binding it to the const
    // reference keeps it alive to the end of the function.
    const std::string& why = reason.empty() ? "unknown error" : reason;
    TJsonLine json(out);
    json.String("FileName", fileName);
    json.String("error", why);
    json.Finish();
    // The JSON writer does its own escaping and so takes the raw name, while standard error gets
    // both texts through TerminalText.
    err << TerminalText(fileName) + ": " + TerminalText(why) + "\n";
}

// Lines are written in pieces of about this size: one system call for dozens of files.
constexpr std::size_t kOutputChunk = 64 * 1024;

void DescribeInfo(std::ostream& out) {
    std::vector<std::string> keys = {"FileName"};
    for (const TFact& fact : kFacts) keys.emplace_back(fact.Key);
    out << "Prints each file's tags and audio facts as one JSON object per line. Keys:\n";
    PrintWrapped(out, keys, ", ", "  ");
    out << "  ID3v1 values:\n";
    PrintWrapped(out, Id3v1MemberNames(), ", ", "    ");
    out << "  ID3v2 values:\n";
    PrintWrapped(out, Id3v2MemberNames(AllId3v2Fields()), ", ", "    ");
    out << "  Pictures: a list of {\"type\", \"mime\", \"description\", \"bytes\", \"width\",\n"
           "    \"height\"}, the size from the image's header (0 when it cannot be read).\n";
    out << "A file that cannot be read gives {\"FileName\": ..., \"error\": ...}, and its reason on\n"
           "standard error.\n";
}

// Gathers lines in `pending` and writes them in chunks. A file that fails gets an error line and
// sets the status to 1, and the run goes on with the next one.
int RunInfo(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    int status = 0;
    std::string pending;
    // The size is checked after a line is added, so the buffer can pass the chunk size by one
    // line. The extra 16 KiB lets a line up to that length fit without a reallocation.
    pending.reserve(kOutputChunk + 16 * 1024);
    const auto writePending = [&] {
        out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
        pending.clear();
    };
    core::TStopRequest stop;
    const TStopOnInterrupt interrupt(stop);
    const TOperandFiles operands = OperandFiles(line, line.Operands);
    // Folder problems come first in the output and do not keep the files that were found from
    // being described.
    for (const core::TReportItem& folder : operands.Folders.Items()) {
        AppendErrorLine(pending, operands.Typed.Of(folder.Path), core::English(folder.Reason), err);
        status = 1;
    }
    for (std::size_t i = 0; i < operands.Files.size(); ++i) {
        // Checked between files, so the file in hand still gets its whole line. The finished lines
        // go out before the rest is listed: with 5 files and a stop seen at i = 2, two are counted
        // as reached and the last three are passed on as not handled.
        if (stop.Requested()) {
            writePending();
            out.flush();
            return PrintInterrupted(std::span(operands.Files).subspan(i), static_cast<int>(i), operands.Typed, err);
        }
        const std::string& file = operands.Files[i];
        const std::string shown = operands.Typed.Of(file);
        // Marks where this file's line begins. If 900 bytes are pending and the load or a getter
        // throws after 200 more, the resize goes back to 900 and the error line takes the place of
        // the partial one.
        const std::size_t lineStart = pending.size();
        try {
            // Thrown inside the try so that an empty name gets the same error line and status as a
            // failed load.
            if (file.empty()) throw core::EMp3Error(file, core::TCause::Verbatim("empty file name"));
            AppendInfoLine(pending, shown, core::LoadRecord(file));
        } catch (const core::EMp3Error& e) {
            pending.resize(lineStart);
            AppendErrorLine(pending, shown, core::English(e.Reason()), err);
            status = 1;
        } catch (const std::exception& e) {
            pending.resize(lineStart);
            AppendErrorLine(pending, shown, e.what(), err);
            status = 1;
        }
        // A failed stream can be noticed only after a write, so the check below takes effect once
        // a chunk has gone out, not after each file.
        if (pending.size() >= kOutputChunk) writePending();
        // No one reads the lines any more (main says why).
        if (!out) return 1;
    }
    writePending();
    out.flush();
    return status;
}

constexpr TOption kInfoOptions[] = {kRecursiveOption, kNulListOption};
// With a single form and an empty Mode, FormOf takes this form at once and no word of the command
// line is read as a mode.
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
