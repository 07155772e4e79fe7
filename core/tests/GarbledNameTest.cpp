/*
 * Tests the detection of text decoded with the wrong character set. A table gives LooksMisread
 * garbled names and real ones in several scripts, where the real ones must not be marked. A second
 * test runs SuspectNames over a rename plan whose steps refer to tracks by their row in a list.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GarbledName.h"

namespace varnel::core {
namespace {

struct TMisreadCase {
    const char* Name;
    const char* Text;
    bool Misread;
};

class LooksMisreadTest : public ::testing::TestWithParam<TMisreadCase> {};

TEST_P(LooksMisreadTest, Text) { EXPECT_EQ(LooksMisread(GetParam().Text), GetParam().Misread); }

// The bytes EF BF BD in the first case are U+FFFD in UTF-8, the character decoders put in place of
// what they cannot read.
INSTANTIATE_TEST_SUITE_P(Names, LooksMisreadTest,
                         ::testing::Values(TMisreadCase{"ReplacementCharacter", "01 綡腞\xEF\xBF\xBDg - る.mp3", true},
                                           TMisreadCase{"GbkReadAsLatin1", "ÖÜ½ÜÂ×", true},
                                           // Big5 "張學友 - 晴天" read as GBK: every byte pair is GBK too.
                                           TMisreadCase{"Big5ReadAsGbk", "01 眎厩ね - 锤ぱ.mp3", true},
                                           TMisreadCase{"Japanese", "01 さくら - 森山直太朗.mp3", false},
                                           TMisreadCase{"Chinese", "01 周杰伦 - 晴天.mp3", false},
                                           TMisreadCase{"Traditional", "02 鄧麗君 - 月亮代表我的心.mp3", false},
                                           TMisreadCase{"Korean", "03 아이유 - 좋은 날.mp3", false},
                                           TMisreadCase{"RealLatin1", "Beyoncé - Halo.mp3", false},
                                           TMisreadCase{"Ascii", "Track 01.mp3", false}),
                         [](const ::testing::TestParamInfo<TMisreadCase>& param) {
                             return std::string(param.param.Name);
                         });

// The result has one flag for each step of the plan, in the plan's order. Step 0 is marked because
// its new name contains the misread title of track 0. The last step belongs to the same track but
// is refused and keeps its path, so it stays unmarked.
TEST(SuspectNames, MarksRenamesBuiltFromAMisreadValue) {
    TTrackList list;
    for (const char* title : {"ÖÜ½ÜÂ×", "晴天"}) {
        tags::TMp3 record;
        record.SetFileName(std::string("/m/") + title + "x.mp3");
        record.SetTitle(title);
        list.AddMp3(record);
    }
    TRenamePlan plan;
    plan.Steps = {{0, list.Path(0), "/m/01 ÖÜ½ÜÂ× live.mp3", TRenameStatus::Rename, {}, {}},
                  {1, list.Path(1), "/m/晴天.mp3", TRenameStatus::Numbered, {}, {}},
                  {0, list.Path(0), list.Path(0), TRenameStatus::Refused, {}, {}}};
    EXPECT_EQ(SuspectNames(plan, list), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace varnel::core
