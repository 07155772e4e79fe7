/*
 * Checks the two-language message catalogue, the wording of chained causes and the way a report
 * takes its causes from exceptions. The catalogue tests walk the codes by index and hold each text
 * against two helpers, one that spots Chinese and one that lists place marks. The chain table then
 * compares whole worded sentences, and the last two tests go through TReport, first for its text
 * and then for the items it stores. English errno wording is asked of the system at run time,
 * while the Chinese wording is spelled out.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/Messages.h"
#include "core/Report.h"
#include "core/TrackList.h"
#include "tags/Mp3Classes.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

// The C library chooses the words of an errno value, so expectations built from this hold wherever
// the tests run.
std::string SystemText(int code) { return std::error_code(code, std::generic_category()).message(); }

// One byte settles it: continuation bytes are 80..BF, so E4..E9 can only be lead bytes in valid
// UTF-8. Full-width punctuation such as "：" starts with EF and does not count, so a text of
// punctuation alone is not Chinese here.
bool HasChinese(std::string_view text) {
    // Every CJK ideograph of the basic block is three bytes in UTF-8, lead byte E4..E9.
    for (const char c : text) {
        // Where plain char is signed, the byte E4 would be negative and never reach the range
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xE4 && byte <= 0xE9) return true;
    }
    return false;
}

// The "%n" marks of a text, in order.
std::vector<std::string> Placeholders(std::string_view text) {
    std::vector<std::string> marks;
    // Written as i + 1 < size() because size() - 1 would wrap around for an empty text. A "%" at
    // the very end has no digit after it and is no mark.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '0' && text[i + 1] <= '9') marks.emplace_back(text.substr(i, 2));
    return marks;
}

// Each code's two texts: both there, English in English, Chinese in
// Chinese, and the same places in both, so that a figure or a further
// cause lands in either language.
TEST(MessageCatalogue, EveryCodeHasBothTextsWithTheSamePlaces) {
    // Called once for each code; the trace names the text that failed.
    const auto expectBoth = [](const TMessageText& text) {
        SCOPED_TRACE(std::string(text.English));
        // A failed ASSERT leaves the lambda only, so the loops below still go on to the next code.
        ASSERT_FALSE(text.English.empty());
        EXPECT_FALSE(HasChinese(text.English));
        EXPECT_TRUE(HasChinese(text.Chinese));
        // Compares number and order: "%1 ... %2" against "%2 ... %1" fails, although both texts
        // hold the same marks.
        EXPECT_EQ(Placeholders(text.English), Placeholders(text.Chinese));
    };
    for (std::size_t i = 0; i < tags::kReasonCount; ++i) expectBoth(ReasonText(static_cast<tags::TReason>(i)));
    for (std::size_t i = 0; i < kMessageCount; ++i) expectBoth(MessageText(static_cast<TMessage>(i)));
    // An errno value has the system's English; the window's Chinese where
    // the catalogue has one, and the usual file errors have one.
    for (const int error : {ENOENT, EACCES, ENOSPC, EROFS, EIO}) EXPECT_FALSE(ErrnoChinese(error).empty()) << error;
    // Numbers without a Chinese text are passed over, so the five above are the ones required. Any
    // other text found must still be Chinese, and without marks, since an errno cause is given no
    // figure to put in one.
    for (int error = 1; error < 200; ++error) {
        if (ErrnoChinese(error).empty()) continue;
        SCOPED_TRACE(SystemText(error));
        EXPECT_TRUE(HasChinese(ErrnoChinese(error)));
        EXPECT_TRUE(Placeholders(ErrnoChinese(error)).empty());
    }
}

// Chinese sentences take Chinese punctuation. A "?" quoted as the character
// a lost one becomes is no question mark; the progress text keeps the
// punctuation it was first given.
TEST(MessageCatalogue, ChineseTextsUseChinesePunctuation) {
    // Takes a copy, because the quoted question marks are cut out of it before the check.
    const auto expectChinesePunctuation = [](std::string text) {
        for (std::size_t at = text.find("“?”"); at != std::string::npos; at = text.find("“?”"))
            text.erase(at, std::string_view("“?”").size());
        // The search is by byte, yet cannot hit inside a Chinese character or "，", as the bytes of
        // multi-byte UTF-8 are all 0x80 or above.
        EXPECT_EQ(text.find_first_of(",:?"), std::string::npos) << text;
    };
    for (std::size_t i = 0; i < tags::kReasonCount; ++i)
        expectChinesePunctuation(std::string(ReasonText(static_cast<tags::TReason>(i)).Chinese));
    for (std::size_t i = 0; i < kMessageCount; ++i) {
        const auto message = static_cast<TMessage>(i);
        if (message == TMessage::Updating) continue;
        expectChinesePunctuation(std::string(MessageChinese(message)));
    }
}

// A cause with the full sentence expected in either language; Name becomes the end of the test's
// name.
struct TChainCase {
    const char* Name;
    tags::TCause Cause;
    std::string English;
    std::string Chinese;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TChainCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const TChainCase& c, std::ostream* os) { *os << c.Name; }

class WordedChain : public ::testing::TestWithParam<TChainCase> {};

TEST_P(WordedChain, InEitherLanguage) {
    EXPECT_EQ(Worded(GetParam().Cause, TLanguage::English), GetParam().English);
    EXPECT_EQ(Worded(GetParam().Cause, TLanguage::Chinese), GetParam().Chinese);
}

using tags::TCause;
using tags::TReason;

// Because joins with ": " in English and "：" in Chinese, Also with "; " and "；". A cause given as
// an argument is worded in the same language and set in its place, as in ChainInAPlace. Where
// there is no Chinese text, as for EPIPE, the Chinese wording falls back to the system's English.
// The names must be unique and made of letters and digits, as GoogleTest builds test names from
// them.
INSTANTIATE_TEST_SUITE_P(
    Chains, WordedChain,
    ::testing::Values(
        TChainCase{"ErrnoAlone", TCause::Errno(ENOENT), SystemText(ENOENT), "没有那个文件或目录"},
        TChainCase{"ErrnoTheWindowDoesNotKnow", TCause::Errno(EPIPE), SystemText(EPIPE), SystemText(EPIPE)},
        TChainCase{"ReasonBecauseOfErrno", TCause(TReason::CannotOpenForWriting).Because(TCause::Errno(EACCES)),
                   "cannot open the file for writing: " + SystemText(EACCES), "无法打开文件进行写入：权限不够"},
        TChainCase{"TwoFindings", TCause(TReason::NoMpegFrame).Also(TCause(TReason::NotMp3)),
                   "no MPEG audio frame found; not an MP3 file", "未找到MPEG音频帧；不是MP3文件"},
        TChainCase{"FigureInAPlace", TCause(TReason::TagTooLarge, "268435466"),
                   "the new ID3v2 tag would be 268435466 bytes long, more than its size field can describe (256 MiB)",
                   "新的ID3v2标签将有 268435466 字节，超出其大小字段所能表示的上限（256 MiB）"},
        TChainCase{
            "ChainInAPlace",
            TCause(TReason::RewrittenInPlace,
                   TCause(TReason::CannotWrite).Because(TCause::Errno(ENOSPC)).Also(TCause(TReason::NotRestored))),
            "cannot write the file: " + SystemText(ENOSPC) +
                "; the file could not be restored (the file could not be replaced as a whole, so it was being "
                "rewritten in place and may be damaged)",
            "无法写入文件：设备上没有空间；文件未能恢复原状（无法整体替换文件，已改为原地重写，文件可能已损坏）"},
        TChainCase{"MessageWithTwoFigures", Cause(TMessage::Cancelled, "4", "2"),
                   "cancelled after 4 files, these 2 files were not handled",
                   "已取消：已完成 4 个文件，以下 2 个文件未处理："},
        TChainCase{"MessageBecauseOfAMessage",
                   Cause(TMessage::JournalUnwritable).Because(Cause(TMessage::NoHomeFolder)),
                   "cannot write the rename journal, nothing was renamed: no home folder (HOME and XDG_STATE_HOME are "
                   "not set, the user has none)",
                   "无法写入重命名记录，未重命名任何文件：找不到用户主目录（HOME 与 XDG_STATE_HOME "
                   "均未设置，用户也没有主目录）"},
        // A figure is never worded, even when it looks like a text of the
        // catalogue or holds a place mark.
        TChainCase{"FiguresKeptAsTheyAre",
                   Cause(TMessage::RenamedWithoutJournal, "not an MP3 file %2").Because(TCause::Verbatim("已经是中文")),
                   "renamed to not an MP3 file %2, which the rename journal does not name: 已经是中文",
                   "已重命名为 not an MP3 file %2，但重命名记录中没有记下：已经是中文"},
        TChainCase{"Empty", TCause(), "", ""}),
    [](const auto& param) { return std::string(param.param.Name); });

// An item without a path is worded alone, with no ": " before it. Items are parted by a line break
// and none follows the last. The colon after the path stays ASCII in Chinese too, unlike the one
// inside a chain.
TEST(ReportText, WordsEachItemAfterItsPathInTheLanguageAsked) {
    TReport report;
    report.Add("/m/不是.mp3", TCause(TReason::NotMp3));
    report.Add("", Cause(TMessage::TagsEmpty));
    EXPECT_EQ(report.Text(), "/m/不是.mp3: not an MP3 file\nthe tags are empty, not renamed");
    EXPECT_EQ(report.Text(TLanguage::Chinese), "/m/不是.mp3: 不是MP3文件\n标签为空，未重命名");
}

// What reaches a report from a failure: the codes it carries.
TEST(ReportFromFailure, TakesTheCauseTheFailureCarries) {
    const testing::TTempDir folder;
    TReport report;
    try {
        // A run of 'x' holds no MPEG frame, so the constructor is expected to throw.
        tags::TMp3 notMp3(folder.Write("text.mp3", std::string(4096, 'x')));
        // Records the failure without returning, so the items added below are still checked.
        ADD_FAILURE() << "a text file loaded";
    } catch (const std::exception& e) {
        report.Add("a", e);
        // NamedCauseOf puts the path of the failing file before the cause. The item stored by Add
        // above holds the bare cause, as the comparison at the end shows.
        EXPECT_EQ(Worded(NamedCauseOf(e), TLanguage::Chinese), folder / "text.mp3" + "：未找到MPEG音频帧；不是MP3文件");
    }
    report.Add("b", TTrackList::EBusy());
    // The errno value is kept and the word "open" is dropped, so the item can be worded in
    // Chinese.
    report.Add("c", std::system_error(ENOENT, std::generic_category(), "open"));
    report.Add("s", tags::ESystemFailure(TReason::CannotWrite, ENOSPC));
    report.Add("d", std::runtime_error("a library's words"));
    // An exception without words becomes UnknownError, so the item does not end up with an empty
    // reason.
    report.Add("e", std::runtime_error(""));
    // Compares codes and arguments, not sentences, and expects the items in the order they were
    // added.
    EXPECT_EQ(report.Items(),
              (std::vector<TReportItem>{{"a", TCause(TReason::NoMpegFrame).Also(TCause(TReason::NotMp3))},
                                        {"b", Cause(TMessage::Busy)},
                                        {"c", TCause::Errno(ENOENT)},
                                        {"s", TCause(TReason::CannotWrite).Because(TCause::Errno(ENOSPC))},
                                        {"d", TCause::Verbatim("a library's words")},
                                        {"e", Cause(TMessage::UnknownError)}}));
}

}  // namespace
}  // namespace varnel::core
