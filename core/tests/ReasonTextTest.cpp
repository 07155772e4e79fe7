/*
 * Checks the translation of error reasons into Chinese, first with texts put together here and
 * then with those thrown by real failed loads. A reason may join several phrases and a system
 * message, so the cases cover the parts alone, joined, and mixed with text that has no
 * translation.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <system_error>


#include "core/ReasonText.h"
#include "tags/Mp3Classes.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

// System messages are worded by the platform's library, so the input is taken from there instead
// of being spelled out.
std::string SystemText(int code) { return std::error_code(code, std::generic_category()).message(); }

struct TReasonCase {
    const char* Name;
    std::string English;
    std::string Chinese;
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of the type; failures
// then show the case name.
void PrintTo(const TReasonCase& c, std::ostream* os) { *os << c.Name; }

class ReasonInChineseTest : public ::testing::TestWithParam<TReasonCase> {};

TEST_P(ReasonInChineseTest, TranslatesWhatItKnowsAndKeepsTheRest) {
    EXPECT_EQ(ReasonInChinese(GetParam().English), GetParam().Chinese);
}

// Parts are translated one by one and the punctuation between them is kept. The number in
// TagTooLarge must come through unchanged, and a part that is unknown or already Chinese stays as
// it is, beside a translated neighbour.
INSTANTIATE_TEST_SUITE_P(
    Reasons, ReasonInChineseTest,
    ::testing::Values(
        TReasonCase{"SystemMessageAlone", SystemText(ENOENT), "没有那个文件或目录"},
        TReasonCase{"PhraseAndSystemMessage", "cannot open the file for writing: " + SystemText(EACCES),
                    "无法打开文件进行写入: 权限不够"},
        TReasonCase{"ChangedMeanwhile", "the file was changed by another program after it was read",
                    "文件在读取后已被其他程序修改"},
        TReasonCase{"TwoPhrases", "no MPEG audio frame found; not an MP3 file", "未找到MPEG音频帧; 不是MP3文件"},
        TReasonCase{"NotRestored", "cannot write the file: " + SystemText(ENOSPC) + "; the file could not be restored",
                    "无法写入文件: 设备上没有空间; 文件未能恢复原状"},
        TReasonCase{"RewrittenInPlace",
                    "cannot copy the audio: " + SystemText(EIO) +
                        " (the file could not be replaced as a whole, so it was being rewritten in place and may be "
                        "damaged)",
                    "无法复制音频数据: 输入/输出错误 (无法整体替换文件, 已改为原地重写, 文件可能已损坏)"},
        TReasonCase{"TagTooLarge",
                    "the new ID3v2 tag would be 268435466 bytes long, more than its size field can describe (256 MiB)",
                    "新的ID3v2标签将有 268435466 字节, 超出其大小字段所能表示的上限 (256 MiB)"},
        TReasonCase{"UnknownPartsKept", "cannot frobnicate: " + SystemText(ENOSPC) + "; 已经是中文",
                    "cannot frobnicate: 设备上没有空间; 已经是中文"},
        TReasonCase{"Empty", "", ""}),
    [](const auto& param) { return std::string(param.param.Name); });

// The reasons as the tag engine really words them.
TEST(ReasonInChineseFromTheEngine, LoadFailures) {
    const testing::TTempDir folder;
    try {
        tags::TMp3 missing(folder / "no-such-file.mp3");
        // Reached only if the constructor did not throw, which would otherwise pass unnoticed.
        ADD_FAILURE() << "a missing file loaded";
    } catch (const tags::EMp3Error& e) {
        EXPECT_EQ(ReasonInChinese(e.Reason()), "没有那个文件或目录");
    }
    try {
        // A run of 'x' has none of the set bits that start an MPEG frame, so the search for audio
        // finds nothing.
        tags::TMp3 notMp3(folder.Write("text.mp3", std::string(4096, 'x')));
        ADD_FAILURE() << "a text file loaded";
    } catch (const tags::EMp3Error& e) {
        EXPECT_EQ(ReasonInChinese(e.Reason()), "未找到MPEG音频帧; 不是MP3文件");
    }
}

}  // namespace
}  // namespace varnel::core
