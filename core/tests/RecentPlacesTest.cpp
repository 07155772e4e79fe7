/*
 * Checks a newest-first list of paths: adding one puts it in front, without a second entry for the
 * same place, and paths gone from disk are dropped and reported. A table of before and after lists
 * drives the cases that need no files; the two tests at the end depend on the current folder and
 * on a real temporary one.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/RecentPlaces.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

struct TRememberCase {
    const char* Name;
    std::vector<std::string> Before;
    std::string Added;
    std::vector<std::string> After;
};

// Both ends count: Numbered(1, 10) gives ten places, "/m/1" first.
std::vector<std::string> Numbered(int from, int to) {
    std::vector<std::string> places;
    for (int n = from; n <= to; ++n) places.push_back("/m/" + std::to_string(n));
    return places;
}

const TRememberCase kRememberCases[] = {
    {"NewPlaceGoesFirst", {"/m/a", "/m/b"}, "/m/c", {"/m/c", "/m/a", "/m/b"}},
    {"KnownPlaceMovesToFront", {"/m/a", "/m/b", "/m/c"}, "/m/c", {"/m/c", "/m/a", "/m/b"}},
    {"SpellingsOfOnePlaceCountOnce", {"/m/a", "/m/b"}, "/m/x/../b/./", {"/m/b", "/m/a"}},
    {"OldEntryNotNormalStillMatches", {"/m//a/", "/m/b"}, "/m/a", {"/m/a", "/m/b"}},
    {"OldestDroppedPastTen", Numbered(1, 10), "/m/new",
     [] {
         // The list was full, so the new front entry pushes out the last one, "/m/10".
         auto places = Numbered(1, 9);
         places.insert(places.begin(), "/m/new");
         return places;
     }()},
    {"EmptyPathIgnored", {"/m/a"}, "", {"/m/a"}},
};

class RememberPlaceTest : public ::testing::TestWithParam<TRememberCase> {};

TEST_P(RememberPlaceTest, KeepsOrderAndLimit) {
    EXPECT_EQ(RememberPlace(GetParam().Before, GetParam().Added), GetParam().After);
}

// Name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RememberPlaceTest, ::testing::ValuesIn(kRememberCases),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(RecentPlaces, RelativePathStoredAbsolute) {
    const auto places = RememberPlace({}, "music");
    ASSERT_EQ(places.size(), 1U);
    EXPECT_EQ(places[0], (std::filesystem::current_path() / "music").string());
}

TEST(RecentPlaces, MissingPlacesDroppedAndReported) {
    const varnel::testing::TTempDir dir;
    const std::string folder = dir.Path() + "/kept";
    std::filesystem::create_directory(folder);
    // Never created, so looking it up gives ENOENT.
    const std::string gone = dir.Path() + "/gone.m3u";
    std::vector<std::string> places = {gone, folder};
    const TReport report = DropMissingPlaces(places);
    EXPECT_EQ(places, std::vector<std::string>{folder});
    ASSERT_EQ(report.Items().size(), 1U);
    EXPECT_EQ(report.Items()[0].Path, gone);
    EXPECT_EQ(report.Items()[0].Reason, tags::TCause::Errno(ENOENT));
}

}  // namespace
}  // namespace varnel::core
