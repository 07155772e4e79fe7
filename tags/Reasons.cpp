/*
 * Builds chains of coded causes and turns them into one string. Append joins chains part by part.
 * Worded walks the result, words the arguments of each part by calling itself, and lets Filled put
 * them into the text that the wording's callback gives. EngineEnglish is that same walk with the
 * engine's own callback and English joins.
 */
#include "tags/Reasons.h"

namespace varnel::tags {

TCause::TCause(TReason reason, std::string figure)
    : TCause(TCodeKind::Engine, static_cast<int>(reason), {Verbatim(std::move(figure))}) {}

TCause::TCause(TReason reason, TCause inner)
    : TCause(TCodeKind::Engine, static_cast<int>(reason), {std::move(inner)}) {}

// The Because join given here has no effect while the part stands first; Append sets it anew when
// the chain is added to another.
TCause::TCause(TCodeKind kind, int code, std::vector<TCause> args) {
    Parts_.push_back(TCausePart{kind, code, {}, std::move(args), TCausePart::TJoin::Because});
}

TCause TCause::Verbatim(std::string text) {
    TCause cause;
    cause.Parts_.push_back(TCausePart{TCodeKind::Text, 0, std::move(text), {}, TCausePart::TJoin::Because});
    return cause;
}

TCause& TCause::Append(TCause more, TCausePart::TJoin join) {
    if (more.Parts_.empty()) return *this;
    // Only the first added part takes the new join, the others keep theirs: "A" with "B: C" added
    // by Also reads "A; B: C".
    more.Parts_.front().Join = join;
    for (TCausePart& part : more.Parts_) Parts_.push_back(std::move(part));
    return *this;
}

std::string Filled(std::string_view text, std::span<const std::string_view> figures) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // One digit counts, so "%12" is figure 1 followed by "2". figures.size() stands for "no
        // mark here" and fails the test below.
        const std::size_t number = i + 1 < text.size() && text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9'
                                       ? static_cast<std::size_t>(text[i + 1] - '1')
                                       : figures.size();
        if (number < figures.size()) {
            out += figures[number];
            // Skips the digit. Inserted figures are not scanned again, so a "%1" inside a path
            // stays as it is.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Worded(const TCause& cause, const TWording& wording) {
    std::string out;
    for (const TCausePart& part : cause.Parts()) {
        if (&part != &cause.Parts().front())
            out += part.Join == TCausePart::TJoin::Because ? wording.Because : wording.Also;
        if (part.Kind == TCodeKind::Text) {
            out += part.Text;
            continue;
        }
        std::vector<std::string> args;
        for (const TCause& arg : part.Args) args.push_back(Worded(arg, wording));
        // These views point into args, which must stay unchanged until Filled returns.
        const std::vector<std::string_view> figures(args.begin(), args.end());
        out += Filled(wording.CodeText(part.Kind, part.Code), figures);
    }
    return out;
}

namespace {

std::string EngineCodeText(TCodeKind kind, int code) {
    switch (kind) {
        case TCodeKind::Engine: return std::string(ReasonPhrase(static_cast<TReason>(code)));
        case TCodeKind::Errno: return std::error_code(code, std::generic_category()).message();
        case TCodeKind::Message:
        case TCodeKind::Text: break;
    }
    // A Message part gets an empty text, though its joins are still written.
    return {};
}

}  // namespace

std::string EngineEnglish(const TCause& cause) { return Worded(cause, {EngineCodeText, ": ", "; "}); }

ESystemFailure::ESystemFailure(TReason step, int error)
    : std::system_error(error, std::generic_category(), std::string(ReasonPhrase(step))), Step_(step) {}

}  // namespace varnel::tags
