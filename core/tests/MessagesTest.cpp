#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "core/Messages.h"
#include "tags/Mp3Classes.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

std::string SystemText(int code) { return std::error_code(code, std::generic_category()).message(); }

bool HasChinese(std::string_view text) {
    // Every CJK ideograph of the basic block is three bytes in UTF-8, lead byte E4..E9.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xE4 && byte <= 0xE9) return true;
    }
    return false;
}

// The "%n" marks of a text, in order.
std::vector<std::string> Placeholders(std::string_view text) {
    std::vector<std::string> marks;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '0' && text[i + 1] <= '9') marks.emplace_back(text.substr(i, 2));
    return marks;
}

// A phrase must not hold the separators that cut a reason into parts, or
// the window would look up its pieces and show it half in English.
void ExpectOnePart(std::string_view english) {
    EXPECT_EQ(english.find(": "), std::string_view::npos) << english;
    EXPECT_EQ(english.find("; "), std::string_view::npos) << english;
}

TEST(MessageCatalogue, EveryReasonOfTheTagEngineHasItsChinese) {
    for (std::size_t i = 0; i < tags::kReasonCount; ++i) {
        const auto reason = static_cast<tags::TReason>(i);
        const std::string_view english = tags::ReasonPhrase(reason);
        const std::string_view chinese = ReasonChinese(reason);
        SCOPED_TRACE(std::string(english));
        ASSERT_FALSE(english.empty());
        EXPECT_TRUE(HasChinese(chinese));
        EXPECT_EQ(Placeholders(english), Placeholders(chinese));
        ExpectOnePart(english);
        EXPECT_EQ(ReasonInChinese(tags::ReasonWith(reason, "7")), Filled(chinese, {"7"}));
    }
}

TEST(MessageCatalogue, EveryMessageOfCoreAndTheWindowHasBothTexts) {
    for (std::size_t i = 0; i < kMessageCount; ++i) {
        const TMessageText text = MessageText(static_cast<TMessage>(i));
        SCOPED_TRACE(std::string(text.English));
        ASSERT_FALSE(text.English.empty());
        EXPECT_FALSE(HasChinese(text.English));
        EXPECT_TRUE(HasChinese(text.Chinese));
        EXPECT_EQ(Placeholders(text.English), Placeholders(text.Chinese));
        ExpectOnePart(text.English);
        if (Placeholders(text.English).size() <= 1) {
            EXPECT_EQ(ReasonInChinese(Filled(text.English, {"7"})), Filled(text.Chinese, {"7"}));
        }
    }
}

// Chinese sentences take Chinese punctuation. A "?" quoted as the character
// a lost one becomes is no question mark; the progress text keeps the
// punctuation it was first given.
TEST(MessageCatalogue, ChineseTextsUseChinesePunctuation) {
    const auto expectChinesePunctuation = [](std::string text) {
        for (std::size_t at = text.find("“?”"); at != std::string::npos; at = text.find("“?”"))
            text.erase(at, std::string_view("“?”").size());
        EXPECT_EQ(text.find_first_of(",:?"), std::string::npos) << text;
    };
    for (std::size_t i = 0; i < tags::kReasonCount; ++i)
        expectChinesePunctuation(std::string(ReasonChinese(static_cast<tags::TReason>(i))));
    for (std::size_t i = 0; i < kMessageCount; ++i) {
        const auto message = static_cast<TMessage>(i);
        if (message == TMessage::Updating) continue;
        expectChinesePunctuation(std::string(MessageChinese(message)));
    }
}

// Every failure the tag engine and core report takes its words from the
// lists the catalogue walks: a reason of its own would reach the window in
// English. So no statement that throws or reports holds a literal with words
// of its own, and no exception carries Chinese that the command-line tool
// would print. Comments are skipped; exceptions for faults of the program
// (std::logic_error and its kin) may keep their English.
TEST(MessageCatalogue, NoReasonIsWrittenOutsideTheLists) {
    const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    ASSERT_TRUE(std::filesystem::exists(root / "tags" / "Reasons.h")) << root;
    // std::regex is avoided: GCC 12 warns inside it when sanitizers are on.
    const auto holdsAny = [](const std::string& statement, std::initializer_list<std::string_view> marks) {
        return std::any_of(marks.begin(), marks.end(),
                           [&](std::string_view mark) { return statement.find(mark) != std::string::npos; });
    };
    const auto beyondAscii = [](const std::string& literal) {
        return std::any_of(literal.begin(), literal.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    };
    const auto hasWords = [&](const std::string& literal) {
        for (std::size_t i = 1; i < literal.size(); ++i)
            if (std::isalpha(static_cast<unsigned char>(literal[i])) &&
                std::isalpha(static_cast<unsigned char>(literal[i - 1])))
                return true;
        return beyondAscii(literal);
    };
    int files = 0;
    for (const char* folder : {"tags", "core"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            if (entry.path().extension() != ".cpp" || entry.path().filename() == "Messages.cpp") continue;
            ++files;
            std::ifstream in(entry.path());
            const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // Statements without comments, each with its string literals.
            std::string statement;
            std::vector<std::string> literals;
            for (std::size_t i = 0; i < source.size(); ++i) {
                const char c = source[i];
                if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
                    i = source.find('\n', i);
                    if (i == std::string::npos) break;
                } else if (c == '"' || c == '\'') {
                    std::string literal;
                    for (++i; i < source.size() && source[i] != c; ++i) {
                        if (source[i] == '\\') ++i;
                        if (i < source.size()) literal += source[i];
                    }
                    statement += c + literal + c;
                    if (c == '"') literals.push_back(literal);
                } else if (c == ';' || c == '{' || c == '}') {
                    const bool reports = holdsAny(statement, {"EMp3Error(", "Fail(", "ThrowErrno(", "system_error(",
                                                              "runtime_error(", ".Add(", "Info ="});
                    const bool throws = holdsAny(statement, {"throw", "_error("});
                    for (const std::string& literal : literals) {
                        EXPECT_FALSE(reports ? hasWords(literal) : throws && beyondAscii(literal))
                            << entry.path().filename().string() << ":" << statement;
                    }
                    statement.clear();
                    literals.clear();
                } else {
                    statement += c;
                }
            }
        }
    }
    EXPECT_GT(files, 10);
}

struct TReasonCase {
    const char* Name;
    std::string English;
    std::string Chinese;
};
void PrintTo(const TReasonCase& c, std::ostream* os) { *os << c.Name; }

class ReasonInChineseTest : public ::testing::TestWithParam<TReasonCase> {};

TEST_P(ReasonInChineseTest, TranslatesWhatItKnowsAndKeepsTheRest) {
    EXPECT_EQ(ReasonInChinese(GetParam().English), GetParam().Chinese);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ReasonInChineseTest,
    ::testing::Values(
        TReasonCase{"SystemMessageAlone", SystemText(ENOENT), "没有那个文件或目录"},
        TReasonCase{"PhraseAndSystemMessage", "cannot open the file for writing: " + SystemText(EACCES),
                    "无法打开文件进行写入：权限不够"},
        TReasonCase{"ChangedMeanwhile", "the file was changed by another program after it was read",
                    "文件在读取后已被其他程序修改"},
        TReasonCase{"TwoPhrases", "no MPEG audio frame found; not an MP3 file", "未找到MPEG音频帧；不是MP3文件"},
        TReasonCase{"NotRestored", "cannot write the file: " + SystemText(ENOSPC) + "; the file could not be restored",
                    "无法写入文件：设备上没有空间；文件未能恢复原状"},
        TReasonCase{"RewrittenInPlace",
                    "cannot copy the audio: " + SystemText(EIO) +
                        " (the file could not be replaced as a whole, so it was being rewritten in place and may be "
                        "damaged)",
                    "无法复制音频数据：输入/输出错误（无法整体替换文件，已改为原地重写，文件可能已损坏）"},
        TReasonCase{"TagTooLarge",
                    "the new ID3v2 tag would be 268435466 bytes long, more than its size field can describe (256 MiB)",
                    "新的ID3v2标签将有 268435466 字节，超出其大小字段所能表示的上限（256 MiB）"},
        TReasonCase{"PlaylistAndSystemMessage", "cannot read the playlist: " + SystemText(ENOENT),
                    "无法读取播放列表：没有那个文件或目录"},
        TReasonCase{"Busy", "a batch or a rename is running, try again later", "正在批处理或重命名，请稍候再试"},
        TReasonCase{"UnknownPartsKept", "cannot frobnicate: " + SystemText(ENOSPC) + "; 已经是中文",
                    "cannot frobnicate：设备上没有空间；已经是中文"},
        TReasonCase{"Empty", "", ""}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(ReportInChinese, TranslatesReasonsAndInfoAndKeepsPathsAndSavedFiles) {
    TReport report;
    report.Add("/m/不是.mp3", "not an MP3 file");
    report.Add("", std::string(MessageEnglish(TMessage::TagsEmpty)));
    report.Info = std::string(MessageEnglish(TMessage::NothingToRename));
    report.AddSavedInPlace("/m/a.mp3");
    const TReport chinese = ReportInChinese(report);
    EXPECT_EQ(chinese.Items(), (std::vector<TReportItem>{{"/m/不是.mp3", "不是MP3文件"}, {"", "标签为空，未重命名"}}));
    EXPECT_EQ(chinese.Info, "请勾选您想要重命名的Mp3文件");
    EXPECT_EQ(chinese.SavedInPlace(), report.SavedInPlace());
}

// The reasons as the tag engine really words them.
TEST(ReasonInChineseFromTheEngine, LoadFailures) {
    const testing::TTempDir folder;
    try {
        tags::TMp3 missing(folder / "no-such-file.mp3");
        ADD_FAILURE() << "a missing file loaded";
    } catch (const tags::EMp3Error& e) {
        EXPECT_EQ(ReasonInChinese(e.Reason()), "没有那个文件或目录");
    }
    try {
        tags::TMp3 notMp3(folder.Write("text.mp3", std::string(4096, 'x')));
        ADD_FAILURE() << "a text file loaded";
    } catch (const tags::EMp3Error& e) {
        EXPECT_EQ(ReasonInChinese(e.Reason()), "未找到MPEG音频帧；不是MP3文件");
    }
}

}  // namespace
}  // namespace varnel::core
