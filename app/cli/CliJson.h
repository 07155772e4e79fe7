#pragma once

// The JSON lines that varnel-cli prints (info, and the dry runs of rename,
// tag-from-name and the commands that change fields). Their strings are
// util::AppendJsonString's: a file name's bytes that are not UTF-8 come out
// as \udcXX escapes.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/JsonText.h"

namespace varnel::cli {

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
        util::AppendJsonString(Out_, value);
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

}  // namespace varnel::cli
