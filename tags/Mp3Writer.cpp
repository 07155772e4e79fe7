#include "tags/Mp3Writer.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "tags/FileReader.h"
#include "tags/Id3v1Writer.h"
#include "tags/Id3v2Reader.h"
#include "tags/Id3v2Writer.h"
#include "tags/PosixRewriteIo.h"
#include "tags/Reasons.h"

namespace varnel::tags {

namespace {

std::atomic<bool> gKeepModifiedTime{false};
thread_local const TSaveObserver* tObserver = nullptr;

void RequireFile(const TMp3& mp3) {
    if (mp3.FileName().empty()) throw EMp3Error("", TCause(TReason::NoFile));
}

// Whether a 2.3 tag of this program's making holds an APIC frame: its
// frames follow the header, each a 10-byte header and its size.
bool HoldsPicture(std::string_view tag) {
    std::size_t pos = kId3v2HeaderSize;
    while (pos + kId3v2FrameHeaderSize <= tag.size() && tag[pos] != '\0') {
        if (tag.substr(pos, 4) == "APIC") return true;
        pos += kId3v2FrameHeaderSize + ReadBigEndian32(tag, pos + 4);
    }
    return false;
}

}  // namespace

void SetKeepModifiedTime(bool keep) { gKeepModifiedTime.store(keep, std::memory_order_relaxed); }

bool KeepModifiedTime() { return gKeepModifiedTime.load(std::memory_order_relaxed); }

TSaveObserverScope::TSaveObserverScope(const TSaveObserver* observer) : Outer_(tObserver) { tObserver = observer; }

TSaveObserverScope::~TSaveObserverScope() { tObserver = Outer_; }

// Where the tags stand in the file now, read from the file itself: another
// program may have changed it since the record was loaded.
struct TMp3Writer::TLayout {
    std::int64_t Length = 0;
    bool HasId3v1 = false;
    TId3v2Tag Id3v2;  // Info.End: where the audio begins
    // The blocks as they stand, read when an observer asks for them.
    std::string OldId3v2;
    std::string OldId3v1;
    std::int64_t AudioStart() const {
        const auto length = static_cast<std::uint64_t>(Length);
        // A tag of a version nobody can read whose size field reaches past
        // the end of the file: no frame of it is readable, so it ends after
        // its header, and the audio that the loader found behind it stays.
        const std::uint64_t end = Id3v2.Info.End > length ? kId3v2HeaderSize : Id3v2.Info.End;
        return static_cast<std::int64_t>(std::min(end, length));
    }
    std::int64_t AudioEnd() const { return HasId3v1 ? Length - kId3v1Size : Length; }
};

TMp3Writer::TMp3Writer(TMp3& mp3, TRewriteIo& io, std::size_t chunkSize) : Mp3_(mp3), Io_(io), ChunkSize_(chunkSize) {}

TMp3Writer::TMp3Writer(TMp3& mp3, TCommitQueue& commits)
    : Mp3_(mp3), Io_(commits.Io()), ChunkSize_(TFileRewrite::kDefaultChunkSize), Commits_(&commits) {}

std::unique_ptr<TFileRewrite> TMp3Writer::Open() const {
    // The cache reloads such a record whole before anyone may edit it: one
    // that reaches a write anyway would lose the pictures' edits' ground.
    if (Mp3_.LoadMode_ != TLoadMode::Whole)
        throw std::logic_error("a record loaded for its tags alone cannot be written");
    auto file = std::make_unique<TFileRewrite>(Mp3_.FileName(), Io_, ChunkSize_);
    if (KeepModifiedTime()) file->KeepModifiedTime();
    // Checked under the lock, after the file's own earlier writes (which set
    // the stamp): what differs now is another program's change, which a save
    // from this record would overwrite. A record never loaded has nothing to
    // compare.
    if (Mp3_.FileStamp_.Size >= 0 && !(StampOf(file->Status()) == Mp3_.FileStamp_))
        throw EMp3Error(Mp3_.FileName(), TCause(TReason::ChangedMeanwhile));
    return file;
}

TMp3Writer::TLayout TMp3Writer::ReadLayout(TFileRewrite& file, bool withFrames, bool withBlocks) const {
    TLayout layout;
    layout.Length = file.Length();
    if (static_cast<std::uint64_t>(layout.Length) >= kId3v1Size) {
        layout.OldId3v1 = file.ReadString(layout.Length - kId3v1Size, withBlocks ? kId3v1Size : 3);
        layout.HasId3v1 = layout.OldId3v1.starts_with("TAG");
    }
    TFileReader reader(Mp3_.FileName(), file.Descriptor());
    const auto audioEnd = static_cast<std::uint64_t>(layout.HasId3v1 ? layout.Length - kId3v1Size : layout.Length);
    TId3v2Reader id3v2(reader, audioEnd);
    layout.Id3v2.Info = id3v2.Info();
    if (withFrames && layout.Id3v2.Info.Present) layout.Id3v2.Frames = id3v2.ReadAllFrames();
    // An ID3v1 marker inside the ID3v2 tag is not a tag of its own.
    if (layout.HasId3v1 && layout.AudioEnd() < layout.AudioStart()) layout.HasId3v1 = false;
    if (!layout.HasId3v1 || !withBlocks) layout.OldId3v1.clear();
    if (withBlocks) {
        // A tag the reader's walk brought in whole needs no read of its own.
        const auto start = static_cast<std::size_t>(layout.AudioStart());
        const std::string_view buffered = reader.Buffered(0, start);
        layout.OldId3v2 = buffered.size() == start ? std::string(buffered) : file.ReadString(0, start);
    }
    return layout;
}

void TMp3Writer::Commit(std::unique_ptr<TFileRewrite> file, TRewritePlan plan, bool hasId3v1, bool hasId3v2,
                        std::function<void(const struct stat&, std::int64_t)> observed) {
    const std::int64_t newLength = plan.NewLength();
    TMp3* const mp3 = &Mp3_;
    const auto written = [mp3, newLength, hasId3v1, hasId3v2, observed = std::move(observed)](const TFileRewrite& done,
                                                                                              TRewriteMethod method) {
        mp3->FileSize_ = newLength;
        mp3->HasID3v1_ = hasId3v1;
        mp3->HasID3v2_ = hasId3v2;
        mp3->FileStamp_ = StampOf(done.NewStatus());
        mp3->FileStamp_.Size = newLength;
        if (method == TRewriteMethod::RewrittenInPlace) ++mp3->InPlaceRewrites_;
        if (observed) observed(done.NewStatus(), newLength);
    };
    if (Commits_ == nullptr || Commits_->Full()) {
        LastMethod_ = file->Commit(plan);
        written(*file, *LastMethod_);
        return;
    }
    if (const auto method = file->BeginCommit(std::move(plan))) {
        LastMethod_ = *method;
        written(*file, *method);
        return;
    }
    Commits_->Defer(std::move(file), written);
}

std::unique_ptr<TFileReader> TMp3Writer::AsRecorded() const {
    if (Mp3_.LoadMode_ != TLoadMode::Whole || Mp3_.FileStamp_.Size < 0) return nullptr;
    try {
        auto file = std::make_unique<TFileReader>(Mp3_.FileName());
        if (file->Stamp() == Mp3_.FileStamp_) return file;
    } catch (const EMp3Error&) {
    }
    return nullptr;
}

bool TMp3Writer::Id3v1SaveChangesNothing(const std::string& block) const {
    const std::unique_ptr<TFileReader> file = AsRecorded();
    if (!file) return false;
    const std::uint64_t size = file->Size();
    if (Mp3_.HasID3v1_) return size >= kId3v1Size && file->View(size - kId3v1Size, kId3v1Size) == block;
    // No block yet, and the one it would get holds nothing: no text and no
    // track byte (an unset or cleared one).
    return Mp3_.ID3v1Track_.value_or(0) == 0 &&
           std::all_of(Mp3_.V1_.begin(), Mp3_.V1_.end(), [](const TTagValue& v) { return v.Text.empty(); });
}

bool TMp3Writer::Id3v2SaveChangesNothing() const {
    if (!Mp3_.ID3v2AsLoaded_ ||
        std::any_of(Mp3_.V2_.begin(), Mp3_.V2_.end(), [](const TTagValue& v) { return v.Changed(); }))
        return false;
    const std::unique_ptr<TFileReader> file = AsRecorded();
    if (!file) return false;
    if (Mp3_.PictureEdits_.empty()) return true;
    TId3v2Reader reader(*file);
    // The picture's type follows its MIME type, which is short.
    constexpr std::size_t kPictureStart = 256;
    const std::vector<TId3v2Frame> pictures =
        reader.ReadFramesStart([](std::string_view id) { return id == "APIC" || id == "PIC"; }, kPictureStart);
    return PictureEditsChangeNothing(reader.Version(), pictures, Mp3_.PictureEdits_);
}

void TMp3Writer::Save(TTagActions actions) {
    RequireFile(Mp3_);
    LastMethod_.reset();
    // A tag the save would leave as the file holds it is kept: its bytes are
    // carried over, and a save that keeps both writes nothing.
    std::string block;
    if (actions.ID3v1 == TTagAction::Save) {
        const TId3v1Block built = BuildId3v1Block(
            Mp3_.V1_, Mp3_.ID3v1Data_, Id3v1WriteCodePage(Mp3_.ID3v1Data_, CurrentLegacyEncoding()), Mp3_.ID3v1Track_);
        block.assign(built.begin(), built.end());
        if (Id3v1SaveChangesNothing(block)) actions.ID3v1 = TTagAction::Keep;
    } else if (actions.ID3v1 == TTagAction::Remove && !Mp3_.HasID3v1_ && AsRecorded()) {
        actions.ID3v1 = TTagAction::Keep;
    }
    if (actions.ID3v2 == TTagAction::Save && Id3v2SaveChangesNothing())
        actions.ID3v2 = TTagAction::Keep;
    else if (actions.ID3v2 == TTagAction::Remove && !Mp3_.HasID3v2_ && AsRecorded())
        actions.ID3v2 = TTagAction::Keep;
    if (actions == TTagActions{}) return;

    std::unique_ptr<TFileRewrite> file = Open();
    const TSaveObserver* const observer = tObserver;
    const TLayout layout = ReadLayout(*file, actions.ID3v2 == TTagAction::Save, observer != nullptr);
    TRewritePlan plan;
    bool picturesLeft = false;
    switch (actions.ID3v2) {
        case TTagAction::Save: {
            std::string tag = BuildId3v2Tag(Mp3_.V2_, layout.Id3v2.Info.Present ? layout.Id3v2.Info.Version : 0,
                                            layout.Id3v2.Frames, Mp3_.PictureEdits_);
            if (tag.size() > kMaxId3v2TagSize)
                throw EMp3Error(Mp3_.FileName(), TCause(TReason::TagTooLarge, std::to_string(tag.size())));
            picturesLeft = !Mp3_.PictureEdits_.empty() && HoldsPicture(tag);
            plan.AddBytes(std::move(tag));
            break;
        }
        case TTagAction::Keep: plan.AddRange(0, layout.AudioStart()); break;
        case TTagAction::Remove: break;
    }
    // The audio, and whatever follows it up to an ID3v1 block.
    plan.AddRange(layout.AudioStart(), layout.AudioEnd() - layout.AudioStart());
    switch (actions.ID3v1) {
        case TTagAction::Save: plan.AddBytes(std::move(block)); break;
        case TTagAction::Keep: plan.AddRange(layout.AudioEnd(), layout.Length - layout.AudioEnd()); break;
        case TTagAction::Remove: break;
    }
    const auto has = [](TTagAction action, bool before) {
        return action == TTagAction::Keep ? before : action == TTagAction::Save;
    };
    const bool pictures =
        actions.ID3v2 == TTagAction::Remove || (actions.ID3v2 == TTagAction::Save && !Mp3_.PictureEdits_.empty());
    TSaveHooks hooks;
    if (observer != nullptr) {
        // The blocks the plan leaves: a tag it writes is its first piece or
        // its last, one it keeps is the one the file holds.
        const auto after = [&](TTagAction action, const std::string& old, bool first) -> std::string_view {
            if (action == TTagAction::Keep) return old;
            if (action == TTagAction::Remove) return {};
            return first ? plan.Pieces().front().Bytes : plan.Pieces().back().Bytes;
        };
        hooks =
            (*observer)(Mp3_.FileName(), {layout.OldId3v2, layout.OldId3v1},
                        {after(actions.ID3v2, layout.OldId3v2, true), after(actions.ID3v1, layout.OldId3v1, false)});
        file->SetBeforeChange(std::move(hooks.BeforeChange));
    }
    if (actions.ID3v2 == TTagAction::Save || (actions.ID3v2 == TTagAction::Remove && layout.Id3v2.Info.Present))
        Mp3_.ID3v2AsLoaded_ = false;
    Commit(std::move(file), std::move(plan), has(actions.ID3v1, layout.HasId3v1),
           has(actions.ID3v2, layout.Id3v2.Info.Present), std::move(hooks.Written));
    if (pictures) PicturesChanged(picturesLeft);
}

void TMp3Writer::SaveID3v1() { Save({TTagAction::Save, TTagAction::Keep}); }
void TMp3Writer::RemoveID3v1() { Save({TTagAction::Remove, TTagAction::Keep}); }
void TMp3Writer::SaveID3v2() { Save({TTagAction::Keep, TTagAction::Save}); }
void TMp3Writer::RemoveID3v2() { Save({TTagAction::Keep, TTagAction::Remove}); }

void TMp3Writer::PicturesChanged(bool left) {
    Mp3_.HasPictures_ = left;
    Mp3_.LoadedPictureFacts_.reset();
    if (!left) Mp3_.LoadedPictureFacts_.emplace();
}

void TMp3::Save(TTagActions actions) {
    TPosixRewriteIo io;
    TMp3Writer(*this, io).Save(actions);
}

void TMp3::SaveID3v1() {
    TPosixRewriteIo io;
    TMp3Writer(*this, io).SaveID3v1();
}

void TMp3::RemoveID3v1() {
    TPosixRewriteIo io;
    TMp3Writer(*this, io).RemoveID3v1();
}

void TMp3::SaveID3v2() {
    TPosixRewriteIo io;
    TMp3Writer(*this, io).SaveID3v2();
}

void TMp3::RemoveID3v2() {
    TPosixRewriteIo io;
    TMp3Writer(*this, io).RemoveID3v2();
}

}  // namespace varnel::tags
