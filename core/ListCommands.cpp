/*
 * Fills and empties the track list. AddFiles, AddFolder and AddTree choose the paths and pass them
 * to AddPaths, which has them loaded ahead and adds them in order. AddPaths and AddLoaded share
 * AddOne, where the cache supplies the record and the list takes a row from it. A file's failure
 * there goes into the report and the loop carries on.
 */
#include "core/ListCommands.h"

#include <vector>

#include "core/FolderWalk.h"
#include "core/Messages.h"
#include "core/Mp3Preloader.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace varnel::core {

namespace {

// The refusal goes into Info, not among the failed files, so a caller working through several
// steps can tell it apart and stop (ImportLists does).
TReport Refused() {
    TReport report;
    report.Info = Cause(TMessage::Busy);
    return report;
}

// A file named in two spellings ("a.mp3", "./a.mp3") is one row, and a row's
// folder parts are the real folders whatever folder the program runs in.
std::vector<std::string> NormalPaths(std::span<const std::string> paths) {
    std::vector<std::string> normal;
    normal.reserve(paths.size());
    for (const std::string& path : paths) normal.push_back(util::AbsoluteNormalPath(path));
    return normal;
}

bool HasMp3Extension(const std::string& path) { return util::UpperAscii(util::ExtractFileExt(path)) == ".MP3"; }

// The step of every add after a file's load.
void AddOne(TTrackList& list, TMp3Cache& cache, const std::string& path, TMp3Preloader::TLoaded& ahead,
            TReport& report) {
    try {
        // The loaded result is asked for inside the try, so an exception it throws is reported
        // against this path instead of ending the whole add.
        tags::TMp3& record = cache.GetMp3(path, [&] { return ahead.Get(); });
        list.AddMp3(record);
    } catch (const std::exception& failure) {
        report.Add(path, failure);
    }
}

}  // namespace

TReport AddPaths(TTrackList& list, TMp3Cache& cache, std::span<const std::string> paths) {
    if (list.Busy()) return Refused();
    TReport report;
    const std::vector<std::string> normal = NormalPaths(paths);
    // Made from the same vector the loop runs over, so that Take(i) belongs to normal[i].
    TMp3Preloader preloader(normal);
    const TTrackList::TAppendScope batch(list);
    list.Reserve(normal.size());
    for (std::size_t i = 0; i < normal.size(); ++i) {
        TMp3Preloader::TLoaded ahead = preloader.Take(i);
        AddOne(list, cache, normal[i], ahead, report);
    }
    return report;
}

TReport AddUnloaded(TTrackList& list, std::span<const std::string> paths) {
    if (list.Busy()) return Refused();
    const TTrackList::TAppendScope batch(list);
    list.Reserve(paths.size());
    // One blank record serves every row and only its file name changes, so AddMp3 must be done
    // with it when it returns.
    tags::TMp3 row;
    for (const std::string& path : NormalPaths(paths)) {
        row.SetFileName(path);
        list.AddMp3(row);
    }
    return {};
}

TReport AddLoaded(TTrackList& list, TMp3Cache& cache, std::span<TLoadedFile> files) {
    if (list.Busy()) return Refused();
    TReport report;
    // A slice of a long add: sorting it in would move the list once per slice.
    const TTrackList::TAppendScope batch(list, TTrackList::TPlace::End);
    for (TLoadedFile& file : files) AddOne(list, cache, file.Path, file.Loaded, report);
    return report;
}

TReport AddFiles(TTrackList& list, TMp3Cache& cache, std::span<const std::string> paths) {
    std::vector<std::string> mp3Files;
    for (const std::string& path : paths)
        if (HasMp3Extension(path)) mp3Files.push_back(path);
    return AddPaths(list, cache, mp3Files);
}

TReport AddFolder(TTrackList& list, TMp3Cache& cache, std::string_view folder) {
    // AddPaths would refuse as well, but only after the folder had been searched.
    if (list.Busy()) return Refused();
    return AddPaths(list, cache, util::FindFilesByExt(util::AbsoluteNormalPath(folder), ".Mp3"));
}

TReport AddTree(TTrackList& list, TMp3Cache& cache, std::string_view root) {
    if (list.Busy()) return Refused();
    // Each folder's files are added while the walk is still running, when `report` has no value
    // yet. Their failures are therefore gathered apart and appended after those of the walk.
    TReport loads;
    TReport report =
        WalkMp3Tree(root, [&](std::vector<std::string>&& files) { loads.Append(AddPaths(list, cache, files)); });
    report.Append(loads);
    return report;
}

TReport RemoveFocusedRow(TTrackList& list) {
    if (list.Busy()) return Refused();
    list.RemoveFocused();
    return {};
}

TReport ClearList(TTrackList& list) {
    if (list.Busy()) return Refused();
    list.Clear();
    return {};
}

}  // namespace varnel::core
