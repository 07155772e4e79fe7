#pragma once

// The tag fields of the two editor pages, one row a field. The single-file
// page shows a row as a label beside an editor, the batch page as a tick box
// beside an editor; both pages are built from these rows, so a new field is
// one new row (and its place in core's order of the values).

#include <array>
#include <cstddef>

#include <QCoreApplication>
#include <QString>

#include "core/TagEditor.h"
#include "core/TagTypes.h"

namespace varnel::ui {

enum class TEditorKind { Line, Memo, Genre, Track };

// A caption of the tables below in the window's language.
inline QString TableCaption(const char* caption) {
    return QCoreApplication::translate("varnel::ui::TagFields", caption);
}

// The five sub-pages of the two ID3v2 notebooks, in tab order.
enum class TSubPage { General, Comment, Professional, Lyric, Extra };
inline constexpr std::size_t kSubPageCount = 5;

struct TSubPageRow {
    const char* Single;
    const char* Batch;
    const char* Caption;  // of the tab on both pages
};
inline constexpr std::array<TSubPageRow, kSubPageCount> kSubPages = {{
    {"GeneralPage", "BGeneralPage", QT_TRANSLATE_NOOP("varnel::ui::TagFields", "常规信息(&G)")},
    {"CommentPage", "BCommentPage", QT_TRANSLATE_NOOP("varnel::ui::TagFields", "备注(&C)")},
    {"ProfessionalPage", "BProfessionalPage", QT_TRANSLATE_NOOP("varnel::ui::TagFields", "专业信息(&P)")},
    {"LyricPage", "BLyricPage", QT_TRANSLATE_NOOP("varnel::ui::TagFields", "歌词(&L)")},
    {"ExtraPage", "BExtraPage", QT_TRANSLATE_NOOP("varnel::ui::TagFields", "扩展信息(&I)")},
}};

template <class TField>
struct TFieldRow {
    TField Field;
    const char* Caption;  // of the label and of the tick box
    TEditorKind Kind;
    const char* Label;
    const char* Editor;
    const char* BatchTick;
    const char* BatchEditor;
    TSubPage Page;  // where the ID3v2 notebooks show it (General for ID3v1)
};

using TV1Row = TFieldRow<core::TId3v1Field>;
using TV2Row = TFieldRow<core::TId3v2Field>;

namespace rows {
using enum TEditorKind;
using enum TSubPage;

// In the order of core::TId3v1Field (checked below).
inline constexpr std::array<TV1Row, core::kId3v1FieldCount> kV1Fields = {{
    {core::TId3v1Field::Title, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "歌名"), Line, "lblTitle", "edtTitle",
     "chkTitle", "edtBTitle", General},
    {core::TId3v1Field::Artist, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "歌手"), Line, "lblArtist", "edtArtist",
     "chkArtist", "edtBArtist", General},
    {core::TId3v1Field::Album, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "专辑"), Line, "lblAlbum", "edtAlbum",
     "chkAlbum", "edtBAlbum", General},
    {core::TId3v1Field::Year, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "年代"), Line, "lblYear", "edtYear", "chkYear",
     "edtBYear", General},
    {core::TId3v1Field::Genre, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "流派"), Genre, "lblGenre", "cbbGenre",
     "chkGenre", "cbbBGenre", General},
    {core::TId3v1Field::Comment, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "备注"), Line, "lblComment", "edtComment",
     "chkComment", "edtBComment", General},
}};

// In the order of core::kEditorId3v2Fields (checked below). "原唱" is the
// original artist (TOPE), "作曲" the composer (TCOM). Some batch names differ
// from the pattern ("chkLyric", "chkCommericialInfo2"): they are the names
// the window has always had.
inline constexpr std::array<TV2Row, core::kEditorId3v2Count> kV2Fields = {{
    {core::TId3v2Field::Track2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "音轨"), Track, "lblTrack2", "cbbTrack2",
     "chkTrack2", "cbbBTrack", General},
    {core::TId3v2Field::Title2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "歌名"), Line, "lblTitle2", "edtTitle2",
     "chkTitle2", "edtBTitle2", General},
    {core::TId3v2Field::Artist2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "歌手"), Line, "lblArtist2", "edtArtist2",
     "chkArtist2", "edtBArtist2", General},
    {core::TId3v2Field::Album2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "专辑"), Line, "lblAlbum2", "edtAlbum2",
     "chkAlbum2", "edtBAlbum2", General},
    {core::TId3v2Field::Year2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "年代"), Line, "lblYear2", "edtYear2",
     "chkYear2", "edtBYear2", General},
    {core::TId3v2Field::Genre2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "流派"), Genre, "lblGenre2", "cbbGenre2",
     "chkGenre2", "cbbBGenre2", General},
    {core::TId3v2Field::Comment2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "备注"), Memo, "lblComment2",
     "memComment2", "chkComment2", "memBComment2", Comment},
    {core::TId3v2Field::Original2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "原唱"), Line, "lblOriginal2",
     "edtOriginal2", "chkOriginal2", "edtBOriginal2", Professional},
    {core::TId3v2Field::OriginalLyricist2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "歌词原创"), Line,
     "lblOriginalLyricist2", "edtOriginalLyricist2", "chkOriginalLyricist2", "edtBOriginalLyricist2", Professional},
    {core::TId3v2Field::Lyricist2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "填词"), Line, "lblLyricist2",
     "edtLyricist2", "chkLyricist2", "edtBLyricist2", Professional},
    {core::TId3v2Field::Band2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "演奏"), Line, "lblBand2", "edtBand2",
     "chkBand2", "edtBBand2", Professional},
    {core::TId3v2Field::Composer2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "作曲"), Line, "lblComposer2",
     "edtComposer2", "chkComposer2", "edtBComposer2", Professional},
    {core::TId3v2Field::Conductor2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "指挥"), Line, "lblConductor2",
     "edtConductor2", "chkConductor2", "edtBConductor2", Professional},
    {core::TId3v2Field::Lyric2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "歌词"), Memo, "lblLyric2", "memLyric2",
     "chkLyric", "memBLyric", Lyric},
    {core::TId3v2Field::Publisher2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "发行商"), Line, "lblPublisher2",
     "edtPublisher2", "chkPublisher2", "edtBPublisher2", Extra},
    {core::TId3v2Field::Encoder2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "编码"), Line, "lblEncoder2",
     "edtEncoder2", "chkEncoder2", "edtBEncoder2", Extra},
    {core::TId3v2Field::Copyright2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "版权商"), Line, "lblCopyright2",
     "edtCopyright2", "chkCopyright2", "edtBCopyright2", Extra},
    {core::TId3v2Field::CopyrightInfo2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "版权信息"), Line,
     "lblCopyrightInfo2", "edtCopyrightInfo2", "chkCopyrightInfo2", "edtBCopyrightInfo2", Extra},
    {core::TId3v2Field::CommercialInfo2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "商业信息"), Line,
     "lblCommercialInfo2", "edtCommercialInfo2", "chkCommericialInfo2", "edtBCommericialInfo2", Extra},
    {core::TId3v2Field::RadioStationName2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "下载站点"), Line,
     "lblRadioStationName2", "edtRadioStationName2", "chkRadioStationName2", "edtBRadioStationName2", Extra},
    {core::TId3v2Field::FileWebpage2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "网址"), Line, "lblFileWebpage2",
     "edtFileWebpage2", "chkFileWebpage", "edtBFileWebpage2", Extra},
    {core::TId3v2Field::ArtistWebpage2, QT_TRANSLATE_NOOP("varnel::ui::TagFields", "歌手官网"), Line,
     "lblArtistWebpage2", "edtArtistWebpage2", "chkArtistWebpage", "edtBArtistWebpage2", Extra},
}};
}  // namespace rows

using rows::kV1Fields;
using rows::kV2Fields;

namespace detail {
constexpr bool V1InCoreOrder() {
    for (std::size_t i = 0; i < kV1Fields.size(); ++i)
        if (kV1Fields[i].Field != static_cast<core::TId3v1Field>(i)) return false;
    return true;
}
constexpr bool V2InCoreOrder() {
    for (std::size_t i = 0; i < kV2Fields.size(); ++i)
        if (kV2Fields[i].Field != core::kEditorId3v2Fields[i]) return false;
    return true;
}
}  // namespace detail
static_assert(detail::V1InCoreOrder(), "the ID3v1 rows must follow core::TId3v1Field");
static_assert(detail::V2InCoreOrder(), "the ID3v2 rows must follow core::kEditorId3v2Fields");

}  // namespace varnel::ui
