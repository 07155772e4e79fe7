/*
 * Builds the main window in code and connects it to App_, which holds the list and does the work
 * on files. The constructor makes actions, bars, list and pages, then fills captions by object
 * name and binds the signals. Tables of field controls drive both editor pages, so one index means
 * the same field in the editors, the ticks and the core's states. Menu and button commands run
 * through RunGuarded and hand their outcome to ShowReport. Rename and batch go through RunLong,
 * which handles events while working, so a close or a second command can arrive in the middle.
 */
#include "ui/MainFrm.h"

#include "Version.h"
#include "core/NameMask.h"
#include "core/Messages.h"
#include "ui/AboutFrm.h"
#include "ui/CollapseSplitter.h"
#include "ui/MakerInfo.h"
#include "ui/Mp3ListModel.h"
#include "ui/Mp3ListView.h"
#include "ui/TagComboBox.h"
#include "ui/TagEdit.h"
#include "ui/TagMemo.h"
#include "util/gui/ConfigManagerClasses.h"
#include "util/gui/DialogUtils.h"
#include "util/gui/FormUtils.h"

#include <QAction>
#include <QApplication>
#include <QAudioOutput>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPluginLoader>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

// Resources of a static library are registered by name, outside any namespace.
static void InitVarnelResources() { Q_INIT_RESOURCE(icons); }

namespace varnel::ui {
namespace {

constexpr int kFormWidth = 785;
constexpr int kFormHeight = 534;
// The heights of the start: the bars 64 together, the status bar 24, the
// list 129, the splitter 8, and the pages the rest of the window's 534.
constexpr int kBarsHeight = 64;
constexpr int kStatusBarHeight = 24;
constexpr int kListHeight = 129;
constexpr int kSplitterHeight = 8;
// Comes to 534 - 64 - 24 - 129 - 8 = 309. The height of the bars enters only this sum and is not
// set on a widget, so changing it moves the splitter's start and nothing else.
constexpr int kPagesHeight = kFormHeight - kBarsHeight - kStatusBarHeight - kListHeight - kSplitterHeight;
constexpr int kToolBarIconSize = 32;
const QPoint kWaitingPanelPos(231, 165);
const QSize kWaitingPanelSize(316, 89);

const char* const kLayoutName = "Mp3List";
// Qt takes the patterns from the round brackets. The dialogs hide that part, which is why the
// pattern is repeated in braces.
const char* const kMp3Filter = "MP3文件 {*.mp3} (*.mp3)";
const char* const kM3uFilter = "Mp3列表文件 {*.m3u} (*.m3u *.m3u8)";

// The texts set at start that do not belong to one tag field, by the name of
// the control that shows them, in the order SetMainCaptions sets them.
struct TCaption {
    const char* Name;
    const char* Text;
};
constexpr TCaption kCaptions[] = {
    {"FileMenu", "文件(&F)"},
    {"EditMenu", "编辑(&E)"},
    {"ExportMenu", "导出(&X)"},
    {"HelpMenu", "帮助(&H)"},
    {"AddFileAction", "添加文件(&F)"},
    {"AddDirAction", "添加目录(&D)"},
    {"AddListAction", "添加Mp3列表文件&m3u"},
    {"RemoveFileAction", "删除文件(&R)"},
    {"ClearListAction", "清空(&C)"},
    {"ExitAction", "退出(&X)"},
    {"CheckAllAction", "全选(&A)"},
    {"CheckInvertAction", "反选(&I)"},
    {"CheckCancelAction", "全不选(&C)"},
    {"PlayAction", "试听(&P)"},
    {"ExportListAction", "导出成Mp3列表文件m3u (&E)"},
    {"HomePageAction", "在线帮助(&P)"},
    {"SupportAction", "支持与建议(&S)"},
    {"AboutAction", "关于(&A)..."},
    {"grpFileName", "文件名设置"},
    {"lblFileNameMask", "文件名格式(&N)"},
    {"lblPreview", "文件名预览(&P)"},
    {"lblTrackFormat", "音轨格式化(&T)"},
    {"lblReplace", "不可用字符（如： / \\ : * ? < > \" |）替换为(&B)"},
    {"btnRename", "重命名(&R)"},
    {"grpHint", "提示"},
    {"lblHint",
     "%1 - 歌手                           %6 - 流派\r\r"
     "%2 - 歌名                           %7 - 音轨\r\r"
     "%3 - 专辑                           %8 - 比特率\r\r"
     "%4 - 年代                           %F - 原文件名\r\r"
     "%5 - 备注                           %T - 时长\r\r"
     "您可以在文件名格式列表框中选择一种默认格式,也可以使用上面的通配符和任意字符构成文件名格式，如：%1 - "
     "%2.\r"
     "如果您担心在文件名中输入了非法字符，还可设置替换字符或字符串"},
    {"grpMp3Info", "MPEG信息"},
    {"grpID3v1", "ID3v1"},
    {"chkID3v1", "ID3v&1标签"},
    {"btnUpdate", "更新(&U)"},
    {"btnReset", "取消更新"},
    {"grpID3v2", "ID3v2"},
    {"chkID3v2", "ID3v&2标签"},
    {"btnCopyFrom", "从ID3v1复制(&M)"},
    {"btnCopyTo", "复制到ID3v1(&O)"},
    {"chkBID3v1", "删除ID3v&1"},
    {"chkBID3v2", "删除ID3v&2"},
    {"grpBID3v1", "ID3v1标签"},
    {"grpBID3v2", "ID3v2标签"},
    {"btnBatch", "批处理(&B)"},
    // The tabs come last: where a tab and a control of the page shown share
    // an accelerator key ("&T", "&R", "&M"), the first press goes to the
    // control, the second to the tab, as Qt takes them in the order they
    // were set.
    {"FileRenamerPage", "文件重命名(&R)"},
    {"Mp3TagEditorPage", "单首歌曲信息(&M)"},
    {"UltraTagEditorPage", "高级批处理(&T)"},
    {"GeneralPage", "常规信息(&G)"},
    {"CommentPage", "备注(&C)"},
    {"ProfessionalPage", "专业信息(&P)"},
    {"LyricPage", "歌词(&L)"},
    {"ExtraPage", "扩展信息(&I)"},
    {"BGeneralPage", "常规信息(&G)"},
    {"BCommentPage", "备注(&C)"},
    {"BProfessionalPage", "专业信息(&P)"},
    {"BLyricPage", "歌词(&L)"},
    {"BExtraPage", "扩展信息(&I)"},
};

// Genre and Track both become a TTagComboBox; they differ in the entries that FillGenreLists gives
// them later.
enum class TEditorKind { Line, Memo, Genre, Track };

// One tag field as both editor pages show it: on the single-file page a label
// beside an editor, on the batch page a tick box beside an editor.
struct TFieldControls {
    const char* Caption;
    TEditorKind Kind;
    // These four become object names when the pages are built, and SetMainCaptions looks up the
    // labels and ticks by them. A name must be unique in the window: of two widgets that share
    // one, both would end up with the caption set last.
    const char* Label;
    const char* Editor;
    const char* BatchTick;
    const char* BatchEditor;
    int Page;  // the sub-page of the ID3v2 notebooks (0 for ID3v1 fields)
};

// In the order of tags::TId3v1Field.
constexpr TFieldControls kV1Fields[tags::kId3v1FieldCount] = {
    {"歌名", TEditorKind::Line, "lblTitle", "edtTitle", "chkTitle", "edtBTitle", 0},
    {"歌手", TEditorKind::Line, "lblArtist", "edtArtist", "chkArtist", "edtBArtist", 0},
    {"专辑", TEditorKind::Line, "lblAlbum", "edtAlbum", "chkAlbum", "edtBAlbum", 0},
    {"年代", TEditorKind::Line, "lblYear", "edtYear", "chkYear", "edtBYear", 0},
    {"流派", TEditorKind::Genre, "lblGenre", "cbbGenre", "chkGenre", "cbbBGenre", 0},
    {"备注", TEditorKind::Line, "lblComment", "edtComment", "chkComment", "edtBComment", 0},
};

// One ID3v2 field: the record's member it edits and its controls.
struct TV2FieldControls {
    // Serves the order check below; the page builders go by row number and do not read it.
    tags::TId3v2Field Field;
    TFieldControls Controls;
};

// In the order of core::kEditorId3v2Fields (checked below). "原唱" is the
// original artist (TOPE), "作曲" the composer (TCOM).
constexpr TV2FieldControls kV2Fields[core::kEditorId3v2Count] = {
    {tags::TId3v2Field::Track2,
     {"音轨", TEditorKind::Track, "lblTrack2", "cbbTrack2", "chkTrack2", "cbbBTrack", 0}},
    {tags::TId3v2Field::Title2,
     {"歌名", TEditorKind::Line, "lblTitle2", "edtTitle2", "chkTitle2", "edtBTitle2", 0}},
    {tags::TId3v2Field::Artist2,
     {"歌手", TEditorKind::Line, "lblArtist2", "edtArtist2", "chkArtist2", "edtBArtist2", 0}},
    {tags::TId3v2Field::Album2,
     {"专辑", TEditorKind::Line, "lblAlbum2", "edtAlbum2", "chkAlbum2", "edtBAlbum2", 0}},
    {tags::TId3v2Field::Year2,
     {"年代", TEditorKind::Line, "lblYear2", "edtYear2", "chkYear2", "edtBYear2", 0}},
    {tags::TId3v2Field::Genre2,
     {"流派", TEditorKind::Genre, "lblGenre2", "cbbGenre2", "chkGenre2", "cbbBGenre2", 0}},
    {tags::TId3v2Field::Comment2,
     {"备注", TEditorKind::Memo, "lblComment2", "memComment2", "chkComment2", "memBComment2", 1}},
    {tags::TId3v2Field::Original2,
     {"原唱", TEditorKind::Line, "lblOriginal2", "edtOriginal2", "chkOriginal2", "edtBOriginal2", 2}},
    {tags::TId3v2Field::OriginalLyricist2,
     {"歌词原创", TEditorKind::Line, "lblOriginalLyricist2", "edtOriginalLyricist2",
      "chkOriginalLyricist2", "edtBOriginalLyricist2", 2}},
    {tags::TId3v2Field::Lyricist2,
     {"填词", TEditorKind::Line, "lblLyricist2", "edtLyricist2", "chkLyricist2", "edtBLyricist2", 2}},
    {tags::TId3v2Field::Band2,
     {"演奏", TEditorKind::Line, "lblBand2", "edtBand2", "chkBand2", "edtBBand2", 2}},
    {tags::TId3v2Field::Composer2,
     {"作曲", TEditorKind::Line, "lblComposer2", "edtComposer2", "chkComposer2", "edtBComposer2", 2}},
    {tags::TId3v2Field::Conductor2,
     {"指挥", TEditorKind::Line, "lblConductor2", "edtConductor2", "chkConductor2", "edtBConductor2", 2}},
    {tags::TId3v2Field::Lyric2,
     {"歌词", TEditorKind::Memo, "lblLyric2", "memLyric2", "chkLyric", "memBLyric", 3}},
    {tags::TId3v2Field::Publisher2,
     {"发行商", TEditorKind::Line, "lblPublisher2", "edtPublisher2", "chkPublisher2", "edtBPublisher2", 4}},
    {tags::TId3v2Field::Encoder2,
     {"编码", TEditorKind::Line, "lblEncoder2", "edtEncoder2", "chkEncoder2", "edtBEncoder2", 4}},
    {tags::TId3v2Field::Copyright2,
     {"版权商", TEditorKind::Line, "lblCopyright2", "edtCopyright2", "chkCopyright2", "edtBCopyright2", 4}},
    {tags::TId3v2Field::CopyrightInfo2,
     {"版权信息", TEditorKind::Line, "lblCopyrightInfo2", "edtCopyrightInfo2",
      "chkCopyrightInfo2", "edtBCopyrightInfo2", 4}},
    {tags::TId3v2Field::CommercialInfo2,
     {"商业信息", TEditorKind::Line, "lblCommercialInfo2", "edtCommercialInfo2",
      "chkCommericialInfo2", "edtBCommericialInfo2", 4}},
    {tags::TId3v2Field::RadioStationName2,
     {"下载站点", TEditorKind::Line, "lblRadioStationName2", "edtRadioStationName2",
      "chkRadioStationName2", "edtBRadioStationName2", 4}},
    {tags::TId3v2Field::FileWebpage2,
     {"网址", TEditorKind::Line, "lblFileWebpage2", "edtFileWebpage2",
      "chkFileWebpage", "edtBFileWebpage2", 4}},
    {tags::TId3v2Field::ArtistWebpage2,
     {"歌手官网", TEditorKind::Line, "lblArtistWebpage2", "edtArtistWebpage2",
      "chkArtistWebpage", "edtBArtistWebpage2", 4}},
};

// The editors are matched with the core's states by index alone: V2Editors_[i] is filled from
// state.V2[i]. A row out of order would show one field's text in another field's editor and save
// it there, so the order is compared at compile time.
constexpr bool SameOrderAsCore() {
    for (std::size_t i = 0; i < core::kEditorId3v2Count; ++i)
        if (kV2Fields[i].Field != core::kEditorId3v2Fields[i]) return false;
    return true;
}
static_assert(SameOrderAsCore(), "the ID3v2 controls must follow core::kEditorId3v2Fields");

// The sub-pages of the two ID3v2 notebooks, in tab order.
constexpr const char* kSinglePageNames[] = {"GeneralPage", "CommentPage", "ProfessionalPage", "LyricPage",
                                            "ExtraPage"};
// Indexed by TFieldControls::Page, like the single-file names above: entry 3 is the page that
// receives the lyric memo, whose row says 3.
constexpr const char* kBatchPageNames[] = {"BGeneralPage", "BCommentPage", "BProfessionalPage", "BLyricPage",
                                           "BExtraPage"};

// A string_view need not end in a zero byte, so its length goes along.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
QString Q(const char* text) { return QString::fromUtf8(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Hands back the same pointer with its own type, so that a widget can be created, named and
// assigned in one expression.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// FillGenreLists casts the Genre and Track editors to TTagComboBox without a check, so these two
// kinds must go on producing that class.
TTagValueEditor* MakeEditor(TEditorKind kind, const char* name, QWidget* parent) {
    switch (kind) {
        case TEditorKind::Memo:
            return Named(new TTagMemo(parent), name);
        case TEditorKind::Genre:
        case TEditorKind::Track:
            return Named(new TTagComboBox(parent), name);
        case TEditorKind::Line:
            break;
    }
    return Named(new TTagEdit(parent), name);
}

// The icon of the desktop's theme under its freedesktop name, else the
// program's own (always the own one for commands the naming scheme lacks).
QIcon ThemedIcon(const char* themeName, const char* ownName) {
    const QIcon own(QStringLiteral(":/icons/") + QString::fromLatin1(ownName));
    if (themeName == nullptr) return own;
    return QIcon::fromTheme(QString::fromLatin1(themeName), own);
}

// The order of the tests matters: menus, group boxes, labels and buttons are widgets too, so the
// plain QWidget branch has to come last or it would take them for notebook pages.
void SetCaption(QObject* object, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(text);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        group->setTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(text);
    } else if (auto* page = qobject_cast<QWidget*>(object)) {
        // A page of a notebook: its tab shows the caption.
        for (QWidget* up = page->parentWidget(); up != nullptr; up = up->parentWidget()) {
            // QTabWidget keeps its pages in an inner stack, so a page's direct parent is not the
            // notebook and the search has to climb. It stops at the nearest one: GeneralPage
            // belongs to SinglePages, although that lies inside MainPages. A widget that is no
            // page gives index -1 and is left alone.
            if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
                const int index = tabs->indexOf(page);
                if (index >= 0) tabs->setTabText(index, text);
                break;
            }
        }
    }
}

// Rows of (lead, editor) pairs in `columns` columns, filled column by column.
QGridLayout* FieldGrid(const std::vector<std::pair<QWidget*, QWidget*>>& fields, int columns,
                       int rowSpacing = 4) {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(rowSpacing);
    const int count = static_cast<int>(fields.size());
    // Rounds up: 6 fields in 2 columns give 3 rows, 5 fields also 3. Field 4 of 6 then lands in
    // column 4 / 3 = 1, row 4 % 3 = 1. With no fields rows is 0, but the loop that divides by it
    // does not run.
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const int column = i / rows;
        const int row = i % rows;
        QWidget* lead = fields[static_cast<std::size_t>(i)].first;
        QWidget* editor = fields[static_cast<std::size_t>(i)].second;
        grid->addWidget(lead, row, column * 2);
        grid->addWidget(editor, row, column * 2 + 1);
        grid->setColumnStretch(column * 2 + 1, 1);
        // On the batch page the lead is a tick box, which takes the focus itself and needs no
        // buddy.
        if (auto* label = qobject_cast<QLabel*>(lead)) label->setBuddy(editor);
    }
    // The empty row after the last field takes the spare height and keeps the fields together at
    // the top.
    grid->setRowStretch(rows, 1);
    return grid;
}

// A notebook page of one multi-line field: the lead above the memo.
QVBoxLayout* MemoLayout(QWidget* lead, QWidget* memo) {
    auto* box = new QVBoxLayout;
    box->setContentsMargins(6, 4, 6, 6);
    box->setSpacing(3);
    box->addWidget(lead);
    box->addWidget(memo, 1);
    if (auto* label = qobject_cast<QLabel*>(lead)) label->setBuddy(memo);
    return box;
}

QStringList SortedGenreNames() {
    QStringList names;
    for (const std::string_view name : tags::GenreNames) names << Q(name);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Ignores case first. Names equal but for case are then ordered by their exact text, so
        // the result does not depend on the order they came in.
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    // Added after sorting: the empty entry, which lets the user choose no genre, stays first.
    names.prepend(QString());
    return names;
}

// The blank entry comes first, so entry n of the list is the number n, up to 255.
QStringList TrackNumbers() {
    QStringList numbers{QString()};
    for (int n = 1; n <= 255; ++n) numbers << QString::number(n);
    return numbers;
}

// The hint as the label shows it: one paragraph per line, its runs of blanks
// kept, and the empty lines between the placeholder lines lower than a line
// of text, so that the whole hint fits its box.
QString HintRichText(const QString& plain) {
    QString html;
    // The hint parts its lines with two carriage returns: "a\r\rb" splits into "a", an empty
    // string and "b", and the empty one becomes the low 5pt paragraph.
    for (const QString& line : plain.split(QLatin1Char('\r'))) {
        if (line.isEmpty()) {
            html += QStringLiteral("<p style=\"margin:0; font-size:5pt;\">&nbsp;</p>");
        } else {
            // Escaping keeps characters such as < in a caption from being read as markup; pre-wrap
            // keeps the runs of blanks that form the second column of placeholders.
            html += QStringLiteral("<p style=\"margin:0; white-space:pre-wrap;\">") + line.toHtmlEscaped() +
                    QStringLiteral("</p>");
        }
    }
    return html;
}

// Whether Qt Multimedia has a back end to play with: Qt aborts the program
// at the first player when it finds none, so the window asks first. A back
// end named by QT_MEDIA_BACKEND must be the one found.
bool MediaBackendInstalled() {
    // Searches the multimedia folder under each library path of the application. Empty when the
    // variable is not set, and then any back end will do.
    const QString wanted = qEnvironmentVariable("QT_MEDIA_BACKEND");
    for (const QString& root : QCoreApplication::libraryPaths()) {
        const QDir folder(root + QStringLiteral("/multimedia"));
        for (const QString& name : folder.entryList(QDir::Files)) {
            // Goes by the file name's suffix, so other files in the folder are passed over before
            // a loader is made for them.
            if (!QLibrary::isLibrary(name)) continue;
            QPluginLoader plugin(folder.filePath(name));
            // Reading the metadata does not load the library, so plugins of another kind or
            // another name are ruled out without running their code.
            const QJsonObject meta = plugin.metaData();
            if (meta.value(QStringLiteral("IID")).toString() !=
                QStringLiteral("org.qt-project.Qt.QPlatformMediaPlugin")) {
                continue;
            }
            bool named = wanted.isEmpty();
            for (const QJsonValue key :
                 meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray()) {
                named = named || key.toString() == wanted;
            }
            // Metadata alone does not show that the libraries the plugin depends on are present,
            // so it has to load as well. A failure moves on to the next candidate. The loader's
            // destructor does not unload the plugin.
            if (named && plugin.load()) return true;
        }
    }
    return false;
}

QString ForScreen(const std::string& text) {
    QString shown = QString::fromStdString(text);
    // Pairs go first: with single returns replaced first, each "\r\n" would become two line
    // breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Removes one final break only: "a\r\nb\r\n" becomes "a" and "b" without an empty line below,
    // while a blank line before the end stays.
    if (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    return shown;
}

}  // namespace

// ---------------------------------------------------------------------------
// FormCreate

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    // Has to run before the first icon is loaded from ":/icons", which happens two lines below and
    // again in CreateActions.
    InitVarnelResources();
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/varnel.svg")));
    util::SetFormFont(*this);

    // The bars are filled with these action objects, so the actions must exist first.
    CreateActions();
    CreateBars();

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("ClientArea"));
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);

    Mp3List = Named(new TMp3ListView(area), "Mp3List");
    Mp3ListModel = new TMp3ListModel(App_.List(), this);
    // Setting the model also gives the view its selection model, which BindCommands connects to.
    // Setting a model again later would replace the selection model and leave that connection on
    // the old one.
    Mp3List->setModel(Mp3ListModel);

    MainPages = Named(new QTabWidget(area), "MainPages");
    FileRenamerPage = CreateRenamerPage();
    Mp3TagEditorPage = CreateTagEditorPage();
    UltraTagEditorPage = CreateBatchPage();
    // The titles stay empty here. SetMainCaptions looks for the page in its notebook and sets the
    // tab's text there, so the pages must be added before the captions are set.
    MainPages->addTab(FileRenamerPage, QString());
    MainPages->addTab(Mp3TagEditorPage, QString());
    MainPages->addTab(UltraTagEditorPage, QString());

    MainSplitter = Named(new TCollapseSplitter(Qt::Vertical, area), "MainSplitter");
    MainSplitter->setHandleWidth(kSplitterHeight);
    MainSplitter->addWidget(Mp3List);
    MainSplitter->addWidget(MainPages);
    // The list cannot be folded away, the pages below it can.
    MainSplitter->setCollapsible(0, false);
    MainSplitter->setCollapsible(1, true);
    // A taller window gives its extra height to the list; the pages keep theirs.
    MainSplitter->setStretchFactor(0, 1);
    MainSplitter->setStretchFactor(1, 0);
    MainSplitter->setSizes({kListHeight, kPagesHeight});
    areaLayout->addWidget(MainSplitter);
    setCentralWidget(area);
    CreateWaitingPanel(area);

    // Finds widgets by name in the finished tree, so anything created after this call would keep
    // an empty caption.
    SetMainCaptions();
    CreateMediaPlayer();
    FillGenreLists();

    ConfigManager_ = std::make_unique<util::TConfigManager>();
    // The view has columns only since its model was set, so the widths cannot be restored earlier.
    ConfigManager_->LoadColumnWidths(Q(kLayoutName), *Mp3List);
    SetRenamerDefaults();

    BindCommands();
    // The toggled signals fire only on a change, so the state that matches the unticked boxes is
    // applied by hand: the tag editors start disabled, and on the batch page the ticks are enabled
    // but their editors are not.
    EnableID3v1Editors();
    EnableID3v2Editors();
    EnableBatchID3v1Editors();
    EnableBatchID3v2Editors();

    MainPages->setCurrentWidget(Mp3TagEditorPage);
    // QTabWidget reports only a change of page; this call makes the right inner notebook enabled
    // whether or not the line above caused a signal.
    MainPagesPageChanging(MainPages->currentIndex());

    resize(kFormWidth, kFormHeight);
    if (const QScreen* screen = this->screen()) {
        const QRect desk = screen->availableGeometry();
        // Centres the window on the part of the screen that panels leave free: the corner lies 392
        // left of and 267 above its centre.
        move(desk.center() - QPoint(kFormWidth / 2, kFormHeight / 2));
    }
}

// FormDestroy
TMainForm::~TMainForm() {
    // Nothing of the window may react any more while it is taken apart.
    Mp3List->selectionModel()->disconnect(this);
    Mp3ListModel->disconnect(this);
    if (MediaPlayer != nullptr) MediaPlayer->disconnect(this);

    // Must come before the model is taken from the view, because the columns go with it.
    if (ConfigManager_) ConfigManager_->SaveColumnWidths(Q(kLayoutName), *Mp3List);
    if (MediaPlayer != nullptr) {
        MediaPlayer->stop();
        // The audio output was made the player's child, so it is deleted here too.
        delete MediaPlayer;
        MediaPlayer = nullptr;
    }
    // The model listens to the list, which is a member and goes first.
    Mp3List->setModel(nullptr);
    delete Mp3ListModel;
    Mp3ListModel = nullptr;
    ConfigManager_.reset();
}

void TMainForm::CreateActions() {
    // Without an own icon the action shows text only. A null theme name with an own icon skips the
    // desktop's theme and uses the program's drawing.
    auto make = [this](const char* name, const char* themeIcon, const char* ownIcon) {
        auto* action = Named(new QAction(this), name);
        if (ownIcon != nullptr) action->setIcon(ThemedIcon(themeIcon, ownIcon));
        addAction(action);  // its shortcut works wherever the focus is in the window
        return action;
    };
    AddFileAction = make("AddFileAction", "list-add", "add-file.svg");
    AddDirAction = make("AddDirAction", nullptr, "add-dir.svg");
    AddListAction = make("AddListAction", "document-open", "add-list.svg");
    RemoveFileAction = make("RemoveFileAction", "list-remove", "remove-file.svg");
    ClearListAction = make("ClearListAction", "edit-clear", "clear-list.svg");
    ExitAction = make("ExitAction", nullptr, nullptr);
    CheckAllAction = make("CheckAllAction", "edit-select-all", "check-all.svg");
    CheckInvertAction = make("CheckInvertAction", nullptr, "check-invert.svg");
    CheckCancelAction = make("CheckCancelAction", nullptr, "check-cancel.svg");
    PlayAction = make("PlayAction", "media-playback-start", "play.svg");
    ExportListAction = make("ExportListAction", "document-save-as", "export-list.svg");
    HomePageAction = make("HomePageAction", nullptr, nullptr);
    SupportAction = make("SupportAction", nullptr, nullptr);
    AboutAction = make("AboutAction", nullptr, nullptr);
    HomePageAction->setShortcut(QKeySequence(Qt::Key_F1));
    HomePageAction->setShortcutContext(Qt::WindowShortcut);
    // On macOS these roles move the two commands into the application menu. Qt's default would
    // judge by the action's text, and the texts here are Chinese.
    ExitAction->setMenuRole(QAction::QuitRole);
    AboutAction->setMenuRole(QAction::AboutRole);
}

void TMainForm::CreateBars() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    // A right click not handled here would go on to the main window, whose own context menu offers
    // toolbars to hide.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Menus and toolbar keep the system's menu font.
    bar->setFont(QApplication::font("QMenuBar"));
    // The menus are made without a title; SetMainCaptions fills it in by the object name given
    // here.
    auto menu = [bar](const char* name) { return Named(bar->addMenu(QString()), name); };
    QMenu* file = menu("FileMenu");
    file->addActions({AddFileAction, AddDirAction, AddListAction});
    file->addSeparator();
    file->addActions({RemoveFileAction, ClearListAction});
    file->addSeparator();
    file->addAction(ExitAction);
    QMenu* edit = menu("EditMenu");
    edit->addActions({CheckAllAction, CheckInvertAction, CheckCancelAction});
    edit->addSeparator();
    edit->addAction(PlayAction);
    menu("ExportMenu")->addAction(ExportListAction);
    QMenu* help = menu("HelpMenu");
    help->addActions({HomePageAction, SupportAction});
    help->addSeparator();
    help->addAction(AboutAction);

    auto* tools = Named(new QToolBar(this), "MainToolBar");
    tools->setFont(QApplication::font("QMenuBar"));
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setAllowedAreas(Qt::TopToolBarArea);
    tools->setContextMenuPolicy(Qt::PreventContextMenu);
    // Keeps the toolbar from being hidden through the main window's context menu when that opens
    // elsewhere in the window.
    tools->toggleViewAction()->setEnabled(false);
    tools->toggleViewAction()->setVisible(false);
    tools->setIconSize(QSize(kToolBarIconSize, kToolBarIconSize));
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools->layout()->setContentsMargins(2, 1, 2, 1);
    addToolBar(Qt::TopToolBarArea, tools);

    AddFileButton = Named(new QToolButton(tools), "AddFileButton");
    AddFileButton->setDefaultAction(AddFileAction);
    auto* addMenu = Named(new QMenu(AddFileButton), "AddFileMenu");
    // The same action objects as in the File menu, so disabling one in SetListCommandsEnabled
    // disables the menu entry, the drop-down entry and the shortcut together.
    addMenu->addActions({AddDirAction, AddListAction});
    AddFileButton->setMenu(addMenu);
    // Splits the button: its face adds files, its arrow opens the choice of folder or playlist.
    AddFileButton->setPopupMode(QToolButton::MenuButtonPopup);
    AddFileButton->setIconSize(QSize(kToolBarIconSize, kToolBarIconSize));
    AddFileButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools->addWidget(AddFileButton);
    tools->addSeparator();
    tools->addActions({RemoveFileAction, ClearListAction});
    tools->addSeparator();
    tools->addActions({CheckAllAction, CheckInvertAction, CheckCancelAction});
    tools->addSeparator();
    tools->addAction(PlayAction);
    tools->addSeparator();
    tools->addAction(ExportListAction);

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setFixedHeight(kStatusBarHeight);
}

// The page is made without a parent and passes to the notebook when the constructor adds it as a
// tab.
QWidget* TMainForm::CreateRenamerPage() {
    auto* page = Named(new QWidget, "FileRenamerPage");
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(8, 6, 8, 6);
    pageLayout->setSpacing(8);

    auto* grpFileName = Named(new QGroupBox(page), "grpFileName");
    grpFileName->setFixedWidth(305);
    auto* lblFileNameMask = Named(new QLabel(grpFileName), "lblFileNameMask");
    cbbFileNameMask = Named(new QComboBox(grpFileName), "cbbFileNameMask");
    cbbFileNameMask->setEditable(true);
    // A mask typed by the user is used through currentText but not added to the choices when Enter
    // is pressed.
    cbbFileNameMask->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string_view mask : core::kDefaultMasks) cbbFileNameMask->addItem(Q(mask));
    auto* lblPreview = Named(new QLabel(grpFileName), "lblPreview");
    edtPreview = Named(new QLineEdit(grpFileName), "edtPreview");
    edtPreview->setReadOnly(true);
    auto* lblTrackFormat = Named(new QLabel(grpFileName), "lblTrackFormat");
    cbbTrackFormat = Named(new QComboBox(grpFileName), "cbbTrackFormat");
    // SetRenamerDefaults picks the start values by position, so the order of these entries and of
    // the masks above decides what the window starts with.
    for (const std::string_view format : core::kTrackFormats) cbbTrackFormat->addItem(Q(format));
    auto* lblReplace = Named(new QLabel(grpFileName), "lblReplace");
    lblReplace->setWordWrap(true);
    edtReplace = Named(new QLineEdit(grpFileName), "edtReplace");
    btnRename = Named(new QPushButton(grpFileName), "btnRename");

    // The labels' captions carry accelerator letters, and the buddy is the control that gets the
    // focus when one is pressed.
    lblFileNameMask->setBuddy(cbbFileNameMask);
    lblPreview->setBuddy(edtPreview);
    lblTrackFormat->setBuddy(cbbTrackFormat);
    lblReplace->setBuddy(edtReplace);

    auto* grid = new QGridLayout(grpFileName);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->addWidget(lblFileNameMask, 0, 0);
    grid->addWidget(cbbFileNameMask, 0, 1, 1, 2);
    grid->addWidget(lblPreview, 1, 0);
    grid->addWidget(edtPreview, 1, 1, 1, 2);
    grid->addWidget(lblTrackFormat, 2, 0);
    grid->addWidget(cbbTrackFormat, 2, 1, 1, 2);
    grid->addWidget(lblReplace, 3, 0, 1, 3);
    grid->addWidget(edtReplace, 4, 0, 1, 2);
    grid->addWidget(btnRename, 4, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);

    auto* grpHint = Named(new QGroupBox(page), "grpHint");
    lblHint = Named(new QLabel(grpHint), "lblHint");
    lblHint->setWordWrap(true);
    // Set explicitly because SetMainCaptions passes HTML made by HintRichText.
    lblHint->setTextFormat(Qt::RichText);
    lblHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The two columns of placeholders are aligned with blanks, which line up only in a font of
    // fixed pitch.
    lblHint->setFont(util::FixedPitchFormFont());
    auto* hintLayout = new QVBoxLayout(grpHint);
    hintLayout->setContentsMargins(8, 4, 8, 4);
    hintLayout->addWidget(lblHint, 1);

    pageLayout->addWidget(grpFileName);
    pageLayout->addWidget(grpHint, 1);
    return page;
}

QWidget* TMainForm::CreateTagEditorPage() {
    auto* page = Named(new QWidget, "Mp3TagEditorPage");
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(6, 4, 6, 6);
    pageLayout->setSpacing(6);

    // MPEG information.
    auto* grpMp3Info = Named(new QGroupBox(page), "grpMp3Info");
    memMp3Info = Named(new QPlainTextEdit(grpMp3Info), "memMp3Info");
    memMp3Info->setReadOnly(true);
    memMp3Info->setFrameShape(QFrame::NoFrame);
    memMp3Info->setLineWrapMode(QPlainTextEdit::NoWrap);
    memMp3Info->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memMp3Info->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Together with the transparent style below, this lets the group box show through, so the
    // read-only text does not look like an input field.
    memMp3Info->viewport()->setAutoFillBackground(false);
    memMp3Info->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    auto* infoLayout = new QVBoxLayout(grpMp3Info);
    infoLayout->setContentsMargins(4, 2, 2, 2);
    infoLayout->addWidget(memMp3Info);

    // ID3v1: the tag box and six editors.
    auto* grpID3v1 = Named(new QGroupBox(page), "grpID3v1");
    chkID3v1 = Named(new QCheckBox(grpID3v1), "chkID3v1");
    std::vector<std::pair<QWidget*, QWidget*>> v1;
    // Row i of the table becomes editor i, the index that EditorState and ShowEditorState use for
    // the ID3v1 fields.
    for (std::size_t i = 0; i < tags::kId3v1FieldCount; ++i) {
        const TFieldControls& field = kV1Fields[i];
        V1Editors_[i] = MakeEditor(field.Kind, field.Editor, grpID3v1);
        v1.emplace_back(Named(new QLabel(grpID3v1), field.Label), V1Editors_[i]->Widget());
    }
    auto* v1Layout = new QVBoxLayout(grpID3v1);
    v1Layout->setContentsMargins(2, 2, 2, 2);
    v1Layout->setSpacing(0);
    auto* v1Box = new QHBoxLayout;
    v1Box->setContentsMargins(6, 2, 6, 0);
    v1Box->addWidget(chkID3v1);
    v1Layout->addLayout(v1Box);
    v1Layout->addLayout(FieldGrid(v1, 1, 3), 1);

    // ID3v2: the tag box and the five sub-pages.
    auto* grpID3v2 = Named(new QGroupBox(page), "grpID3v2");
    chkID3v2 = Named(new QCheckBox(grpID3v2), "chkID3v2");
    SinglePages = Named(new QTabWidget(grpID3v2), "SinglePages");
    // One list of label and editor pairs per sub-page, filled by each field's Page and laid out
    // once all fields are made. Page must be 0 to 4.
    std::array<std::vector<std::pair<QWidget*, QWidget*>>, 5> v2;
    std::array<QWidget*, 5> subPages{};
    for (std::size_t p = 0; p < subPages.size(); ++p) {
        subPages[p] = Named(new QWidget, kSinglePageNames[p]);
    }
    for (std::size_t i = 0; i < core::kEditorId3v2Count; ++i) {
        const TFieldControls& field = kV2Fields[i].Controls;
        QWidget* owner = subPages[static_cast<std::size_t>(field.Page)];
        V2Editors_[i] = MakeEditor(field.Kind, field.Editor, owner);
        v2[static_cast<std::size_t>(field.Page)].emplace_back(Named(new QLabel(owner), field.Label),
                                                              V2Editors_[i]->Widget());
    }
    btnCopyFrom = Named(new QPushButton(subPages[0]), "btnCopyFrom");
    btnCopyTo = Named(new QPushButton(subPages[0]), "btnCopyTo");
    QGridLayout* general = FieldGrid(v2[0], 2);
    auto* copyButtons = new QHBoxLayout;
    copyButtons->addStretch(1);
    copyButtons->addWidget(btnCopyFrom);
    copyButtons->addWidget(btnCopyTo);
    // FieldGrid puts the six fields of this page into rows 0 to 2, and row 3 is its stretching
    // spare row. The buttons take that row across all four grid columns. A seventh field would
    // fill row 3 itself, and this number and the two below would have to move by one.
    general->addLayout(copyButtons, 3, 0, 1, 4);
    // Takes back the stretch that FieldGrid gave to row 3, else the buttons would float in the
    // spare height; row 4 takes it over.
    general->setRowStretch(3, 0);
    general->setRowStretch(4, 1);
    subPages[0]->setLayout(general);
    // Pages 1 and 3 are laid out from their first pair only. They need exactly one field each: a
    // second one would be created but get no place in the layout, and with none the index would be
    // out of range.
    subPages[1]->setLayout(MemoLayout(v2[1][0].first, v2[1][0].second));
    subPages[2]->setLayout(FieldGrid(v2[2], 2));
    subPages[3]->setLayout(MemoLayout(v2[3][0].first, v2[3][0].second));
    subPages[4]->setLayout(FieldGrid(v2[4], 2));
    for (QWidget* sub : subPages) SinglePages->addTab(sub, QString());
    auto* v2Layout = new QVBoxLayout(grpID3v2);
    v2Layout->setContentsMargins(4, 2, 4, 4);
    v2Layout->setSpacing(2);
    auto* v2Box = new QHBoxLayout;
    v2Box->setContentsMargins(4, 2, 4, 0);
    v2Box->addWidget(chkID3v2);
    v2Layout->addLayout(v2Box);
    v2Layout->addWidget(SinglePages, 1);

    // Update and Reset below the ID3v1 group.
    auto* middle = new QVBoxLayout;
    middle->setSpacing(4);
    middle->addWidget(grpID3v1, 1);
    auto* buttons = new QHBoxLayout;
    btnUpdate = Named(new QPushButton(page), "btnUpdate");
    btnReset = Named(new QPushButton(page), "btnReset");
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnReset);
    middle->addLayout(buttons);

    pageLayout->addWidget(grpMp3Info, 0);
    pageLayout->addLayout(middle, 0);
    // Only this group stretches: the other two get fixed widths below, so a wider window goes to
    // the ID3v2 editors.
    pageLayout->addWidget(grpID3v2, 1);
    grpMp3Info->setFixedWidth(150);
    grpID3v1->setFixedWidth(190);
    return page;
}

// Follows the same tables as the single-file page, with a tick box in place of each label. The
// ticks and editors share the table's index, which lets the enabling methods and BatchSettings
// walk them in pairs.
QWidget* TMainForm::CreateBatchPage() {
    auto* page = Named(new QWidget, "UltraTagEditorPage");
    auto* pageLayout = new QGridLayout(page);
    pageLayout->setContentsMargins(6, 4, 6, 6);
    pageLayout->setHorizontalSpacing(6);
    pageLayout->setVerticalSpacing(3);

    // Unlike the boxes of the single-file page, these two ask for removal: ticked, they disable
    // the fields of their tag and make BatchSettings choose Remove.
    chkBID3v1 = Named(new QCheckBox(page), "chkBID3v1");
    chkBID3v2 = Named(new QCheckBox(page), "chkBID3v2");

    auto* grpBID3v1 = Named(new QGroupBox(page), "grpBID3v1");
    std::vector<std::pair<QWidget*, QWidget*>> v1;
    for (std::size_t i = 0; i < tags::kId3v1FieldCount; ++i) {
        const TFieldControls& field = kV1Fields[i];
        BatchV1Ticks_[i] = Named(new QCheckBox(grpBID3v1), field.BatchTick);
        BatchV1Editors_[i] = MakeEditor(field.Kind, field.BatchEditor, grpBID3v1);
        v1.emplace_back(BatchV1Ticks_[i], BatchV1Editors_[i]->Widget());
    }
    grpBID3v1->setLayout(FieldGrid(v1, 1));

    auto* grpBID3v2 = Named(new QGroupBox(page), "grpBID3v2");
    BatchPages = Named(new QTabWidget(grpBID3v2), "BatchPages");
    std::array<std::vector<std::pair<QWidget*, QWidget*>>, 5> v2;
    std::array<QWidget*, 5> subPages{};
    for (std::size_t p = 0; p < subPages.size(); ++p) subPages[p] = Named(new QWidget, kBatchPageNames[p]);
    for (std::size_t i = 0; i < core::kEditorId3v2Count; ++i) {
        const TFieldControls& field = kV2Fields[i].Controls;
        QWidget* owner = subPages[static_cast<std::size_t>(field.Page)];
        BatchV2Ticks_[i] = Named(new QCheckBox(owner), field.BatchTick);
        BatchV2Editors_[i] = MakeEditor(field.Kind, field.BatchEditor, owner);
        v2[static_cast<std::size_t>(field.Page)].emplace_back(BatchV2Ticks_[i], BatchV2Editors_[i]->Widget());
    }
    subPages[0]->setLayout(FieldGrid(v2[0], 2));
    subPages[1]->setLayout(MemoLayout(v2[1][0].first, v2[1][0].second));
    subPages[2]->setLayout(FieldGrid(v2[2], 2));
    subPages[3]->setLayout(MemoLayout(v2[3][0].first, v2[3][0].second));
    subPages[4]->setLayout(FieldGrid(v2[4], 2));
    for (QWidget* sub : subPages) BatchPages->addTab(sub, QString());
    auto* v2Layout = new QVBoxLayout(grpBID3v2);
    v2Layout->setContentsMargins(4, 4, 4, 4);
    v2Layout->addWidget(BatchPages);

    btnBatch = Named(new QPushButton(page), "btnBatch");

    pageLayout->addWidget(chkBID3v1, 0, 0);
    pageLayout->addWidget(chkBID3v2, 0, 1);
    pageLayout->addWidget(grpBID3v1, 1, 0);
    pageLayout->addWidget(grpBID3v2, 1, 1);
    pageLayout->addWidget(btnBatch, 1, 2, Qt::AlignBottom);
    pageLayout->setColumnStretch(1, 1);
    pageLayout->setRowStretch(1, 1);
    grpBID3v1->setFixedWidth(230);
    return page;
}

// The panel is a child of the client area but in none of its layouts, so it keeps its fixed place
// and floats over the list and the pages. It stays hidden until a long command reports progress.
void TMainForm::CreateWaitingPanel(QWidget* area) {
    WaitingPanel = Named(new QFrame(area), "WaitingPanel");
    WaitingPanel->setFrameShape(QFrame::Panel);
    WaitingPanel->setFrameShadow(QFrame::Raised);
    WaitingPanel->setLineWidth(2);
    WaitingPanel->setAutoFillBackground(true);
    WaitingPanel->setGeometry(QRect(kWaitingPanelPos, kWaitingPanelSize));
    auto* group = Named(new QGroupBox(WaitingPanel), "grpWaiting");
    group->setGeometry(13, 13, 291, 63);
    lblWaitingInfo = Named(new QLabel(group), "lblWaitingInfo");
    QFont bold = lblWaitingInfo->font();
    bold.setBold(true);
    lblWaitingInfo->setFont(bold);
    lblWaitingInfo->setAlignment(Qt::AlignCenter);
    lblWaitingInfo->setGeometry(9, 20, 272, 24);
    WaitingPanel->hide();
}

void TMainForm::SetMainCaptions() {
    setWindowTitle(Q(varnel::kApplicationTitle));
    auto set = [this](const char* name, const char* text) {
        const QString objectName = QString::fromLatin1(name);
        // Searches the whole tree below the window and captions every match. A name without a
        // match is passed over silently, so a misspelt entry shows only as a missing text.
        for (QObject* object : findChildren<QObject*>(objectName)) {
            // The hint alone is turned into HTML first; SetCaption would show its text as it
            // stands.
            if (object == lblHint) {
                lblHint->setText(HintRichText(Q(text)));
            } else {
                SetCaption(object, Q(text));
            }
        }
    };
    for (const TCaption& caption : kCaptions) {
        set(caption.Name, caption.Text);
    }
    // The field captions contain no accelerator letters, so setting them after the tabs does not
    // disturb the order that the tabs depend on.
    for (const TFieldControls& field : kV1Fields) {
        set(field.Label, field.Caption);
        set(field.BatchTick, field.Caption);
    }
    for (const TV2FieldControls& row : kV2Fields) {
        set(row.Controls.Label, row.Controls.Caption);
        set(row.Controls.BatchTick, row.Controls.Caption);
    }
}

void TMainForm::CreateMediaPlayer() {
    // Without a player the rest of the window still starts; the command is
    // then simply unavailable.
    if (MediaBackendInstalled()) {
        try {
            // Until the player has proved available, the two smart pointers delete player and
            // output again on any way out. After release() the window owns the player, and the
            // player the output.
            auto player = std::make_unique<QMediaPlayer>(this);
            auto output = std::make_unique<QAudioOutput>(player.get());
            player->setAudioOutput(output.get());
            if (player->isAvailable()) {
                AudioOutput = output.release();
                MediaPlayer = player.release();
                // Connected only for a player that is kept. The handler goes through RunGuarded
                // like the commands.
                connect(MediaPlayer, &QMediaPlayer::errorOccurred, this,
                        [this] { RunGuarded([this] { MediaPlayerError(); }); });
            }
        } catch (const std::exception&) {
            // Reached also by a failure after release(); the objects then stay with their parents,
            // and the null pointer turns playing off below.
            MediaPlayer = nullptr;
            AudioOutput = nullptr;
        }
    }
    if (MediaPlayer == nullptr) {
        PlayAction->setEnabled(false);
        PlayAction->setToolTip(QStringLiteral("无法试听: 没有可用的媒体播放组件"));
    }
}

void TMainForm::FillGenreLists() {
    const QStringList genres = SortedGenreNames();
    // The casts hold because MakeEditor gives these kinds a TTagComboBox. The dereferences need
    // Genre2 and Track2 to be among core::kEditorId3v2Fields, which the order check at the top
    // confirms for the table's rows.
    GenreLists_ = {
        static_cast<TTagComboBox*>(V1Editors_[static_cast<std::size_t>(tags::TId3v1Field::Genre)]),
        static_cast<TTagComboBox*>(V2Editors_[*core::EditorIndex(tags::TId3v2Field::Genre2)]),
        static_cast<TTagComboBox*>(BatchV1Editors_[static_cast<std::size_t>(tags::TId3v1Field::Genre)]),
        static_cast<TTagComboBox*>(BatchV2Editors_[*core::EditorIndex(tags::TId3v2Field::Genre2)])};
    for (TTagComboBox* list : GenreLists_) list->SetEntries(genres);
    const QStringList tracks = TrackNumbers();
    // Only the ID3v2 fields have a track editor, hence two lists here against four for the genre.
    TrackLists_ = {
        static_cast<TTagComboBox*>(V2Editors_[*core::EditorIndex(tags::TId3v2Field::Track2)]),
        static_cast<TTagComboBox*>(BatchV2Editors_[*core::EditorIndex(tags::TId3v2Field::Track2)])};
    for (TTagComboBox* list : TrackLists_) list->SetEntries(tracks);
}

void TMainForm::SetRenamerDefaults() {
    cbbFileNameMask->setCurrentIndex(0);
    // The second format, not the first, is the one chosen at start.
    cbbTrackFormat->setCurrentIndex(1);
    // Called by hand because the mask's signal is connected later, in BindCommands; without it the
    // preview would start empty.
    cbbFileNameMaskPropertiesChange();
}

// Wraps the handler in RunGuarded because an exception must not travel through Qt's signal
// delivery. The method pointer is copied into the connection, so nothing needs to outlive the call
// but the window.
void TMainForm::Bind(QAction* action, void (TMainForm::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
}

// To be called once, after all controls and the list's model exist; a second call would connect
// everything twice and run each command twice.
void TMainForm::BindCommands() {
    Bind(AddFileAction, &TMainForm::AddFileActionExecute);
    Bind(AddDirAction, &TMainForm::AddDirActionExecute);
    Bind(AddListAction, &TMainForm::AddListActionExecute);
    Bind(RemoveFileAction, &TMainForm::RemoveFileActionExecute);
    Bind(ClearListAction, &TMainForm::ClearListActionExecute);
    Bind(ExitAction, &TMainForm::ExitActionExecute);
    Bind(CheckAllAction, &TMainForm::CheckAllActionExecute);
    Bind(CheckInvertAction, &TMainForm::CheckInvertActionExecute);
    Bind(CheckCancelAction, &TMainForm::CheckCancelActionExecute);
    Bind(PlayAction, &TMainForm::PlayActionExecute);
    Bind(ExportListAction, &TMainForm::ExportListActionExecute);
    Bind(HomePageAction, &TMainForm::HomePageActionExecute);
    Bind(SupportAction, &TMainForm::SupportActionExecute);
    Bind(AboutAction, &TMainForm::AboutActionExecute);

    // The same as Bind, for push buttons.
    auto click = [this](QPushButton* button, void (TMainForm::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    click(btnRename, &TMainForm::btnRenameClick);
    click(btnUpdate, &TMainForm::btnUpdateClick);
    click(btnReset, &TMainForm::btnResetClick);
    click(btnCopyFrom, &TMainForm::btnCopyFromClick);
    click(btnCopyTo, &TMainForm::btnCopyToClick);
    click(btnBatch, &TMainForm::btnBatchClick);

    connect(Mp3List, &TMp3ListView::MouseDown, this, [this](bool leftButton, int x, int row) {
        // Capturing by reference is sound because RunGuarded runs the command before it returns.
        RunGuarded([&] { Mp3ListMouseDown(leftButton, x, row); });
    });
    connect(Mp3List->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // No current row is passed on as -1, which the handler turns into an empty focus.
                RunGuarded([&] { Mp3ListCurrentRowChanged(current.isValid() ? current.row() : -1); });
            });
    connect(Mp3ListModel, &TMp3ListModel::FocusedRowChanged, this, [this](int row) {
        // The list changed its focused row: the view follows, then the page.
        const QModelIndex target = row >= 0 ? Mp3ListModel->index(row, core::colTitle) : QModelIndex();
        if (target.isValid()) {
            // Skipping a row that is already current avoids selecting and scrolling again when the
            // change began in the view. When the row does change here, the view's own signal
            // follows, and Mp3ListCurrentRowChanged drops it while the model is notifying, so the
            // two do not call each other in a circle.
            if (Mp3List->currentIndex().row() != row) {
                Mp3List->selectionModel()->setCurrentIndex(
                    target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                Mp3List->scrollTo(target);
            }
        } else {
            Mp3List->selectionModel()->clear();
        }
        // Runs after the view has followed, and also when no row is left, so that the editors do
        // not keep the texts of the former one.
        RunGuarded([this] { Mp3ListFocusedNodeChanged(); });
    });
    connect(MainPages, &QTabWidget::currentChanged, this,
            [this](int index) { MainPagesPageChanging(index); });
    connect(cbbFileNameMask, &QComboBox::editTextChanged, this,
            [this] { RunGuarded([this] { cbbFileNameMaskPropertiesChange(); }); });

    connect(chkID3v1, &QCheckBox::toggled, this, [this] { EnableID3v1Editors(); });
    connect(chkID3v2, &QCheckBox::toggled, this, [this] { EnableID3v2Editors(); });
    connect(chkBID3v1, &QCheckBox::toggled, this, [this] { EnableBatchID3v1Editors(); });
    connect(chkBID3v2, &QCheckBox::toggled, this, [this] { EnableBatchID3v2Editors(); });
    for (QCheckBox* tick : BatchV1Ticks_) {
        // One tick re-evaluates its whole group, which keeps the rule in a single method.
        connect(tick, &QCheckBox::toggled, this, [this] { EnableBatchID3v1Editors(); });
    }
    for (QCheckBox* tick : BatchV2Ticks_) {
        connect(tick, &QCheckBox::toggled, this, [this] { EnableBatchID3v2Editors(); });
    }
}

// ---------------------------------------------------------------------------
// Reports and failures

void TMainForm::RunGuarded(const std::function<void()>& command) {
    // Runs the command at once and turns an exception into a message box. The box opens after the
    // stack has unwound, so a failed RunLong has already hidden its panel and enabled its commands
    // again.
    try {
        command();
    } catch (const std::exception& failure) {
        util::ShowError(QString::fromStdString(core::ReasonInChinese(failure.what())));
    } catch (...) {
        util::ShowError(Q(core::MessageChinese(core::TMessage::UnknownError)));
    }
}

void TMainForm::ShowReport(const core::TReport& report) {
    // Shows up to three messages one after another: failures, files saved in place, and
    // information. A report with none of them shows nothing, so callers pass theirs on without
    // looking.
    const core::TReport chinese = core::ReportInChinese(report);
    if (!chinese.Empty()) {
        // A long report shows its first lines; the whole of it unfolds below.
        constexpr qsizetype kShownLines = 12;
        // Trimmed, so that a final line break does not count as one more line.
        const QString text = QString::fromStdString(chinese.Text()).trimmed();
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Twelve lines are shown whole. Thirteen show the first twelve and a remark that one more
        // follows, with the full text as the second argument.
        if (lines.size() <= kShownLines) {
            util::ShowError(text);
        } else {
            util::ShowError(lines.first(kShownLines).join(QLatin1Char('\n')) +
                                QLatin1Char('\n') +
                                Q(core::MessageChinese(core::TMessage::MoreLines)).arg(lines.size() - kShownLines),
                            text);
        }
    }
    if (!chinese.SavedInPlace().empty()) {
        // Saved, but without the safety of a new file: the user should know
        // that a crash during such a save could have damaged the file.
        constexpr std::size_t kShownFiles = 12;
        const std::vector<std::string>& files = chinese.SavedInPlace();
        QString text = Q(core::MessageChinese(core::TMessage::SavedInPlace));
        for (std::size_t i = 0; i < std::min(files.size(), kShownFiles); ++i)
            text += QLatin1Char('\n') + QString::fromStdString(files[i]);
        // The same limit for files: of 14, twelve are named and the remark counts 2.
        if (files.size() > kShownFiles)
            text += QLatin1Char('\n') + Q(core::MessageChinese(core::TMessage::MoreFiles)).arg(files.size() - kShownFiles);
        util::ShowInfo(text);
    }
    if (!chinese.Info.empty()) util::ShowInfo(QString::fromStdString(chinese.Info));
}

// ---------------------------------------------------------------------------
// Commands

void TMainForm::AddFiles(const QStringList& paths) {
    std::vector<std::string> files;
    files.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) files.push_back(S(path));
    ShowReport(App_.AddFiles(files));
}

// Like AddFiles, AddLists and ExportList, takes its path as an argument and opens no file dialog;
// the matching ActionExecute method asks the user and then calls it.
void TMainForm::AddDir(const QString& folder) {
    ShowReport(App_.AddFolder(S(folder)));
}

void TMainForm::AddLists(const QStringList& playlistPaths) {
    std::vector<std::string> files;
    for (const QString& path : playlistPaths) files.push_back(S(path));
    ShowReport(App_.ImportLists(files));
}

void TMainForm::ExportList(const QString& playlistPath) {
    ShowReport(App_.ExportList(S(playlistPath)));
}

void TMainForm::AddFileActionExecute() {
    const QStringList paths = QFileDialog::getOpenFileNames(this, QString(), QString(), Q(kMp3Filter),
                                                            nullptr, QFileDialog::HideNameFilterDetails);
    // Cancelling the dialog gives an empty list and must not reach the application as a command.
    if (paths.isEmpty()) return;
    AddFiles(paths);
}

void TMainForm::AddDirActionExecute() {
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("选择目录"), QString(),
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return;
    AddDir(folder);
}

void TMainForm::AddListActionExecute() {
    const QStringList paths = QFileDialog::getOpenFileNames(this, QString(), QString(), Q(kM3uFilter),
                                                            nullptr, QFileDialog::HideNameFilterDetails);
    if (paths.isEmpty()) return;
    AddLists(paths);
}

void TMainForm::RemoveFileActionExecute() { ShowReport(App_.RemoveFocused()); }

void TMainForm::ClearListActionExecute() { ShowReport(App_.Clear()); }

// Goes through closeEvent, so the question and the wait for a running command apply here too.
void TMainForm::ExitActionExecute() { close(); }

void TMainForm::CheckAllActionExecute() { App_.CheckAll(); }

void TMainForm::CheckInvertActionExecute() { App_.CheckInvert(); }

void TMainForm::CheckCancelActionExecute() { App_.CheckCancel(); }

void TMainForm::PlayActionExecute() {
    if (MediaPlayer == nullptr) return;
    // The player's own state decides, so that a file that has played to its
    // end plays again at the next use.
    if (MediaPlayer->playbackState() == QMediaPlayer::PlayingState) {
        // The command acts as a switch: used while a file plays, it stops. The empty source makes
        // the player let go of the file.
        MediaPlayer->stop();
        MediaPlayer->setSource(QUrl());
        return;
    }
    const std::optional<std::size_t> row = App_.List().FocusedRow();
    if (!row) return;
    const std::string& path = App_.List().Path(*row);
    std::error_code error;
    // The overload with an error code does not throw, so a file that has vanished or cannot be
    // examined just does not play.
    if (!std::filesystem::is_regular_file(tags::PathOf(path), error)) return;
    MediaPlayer->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    MediaPlayer->play();
}

void TMainForm::MediaPlayerError() {
    if (MediaPlayer == nullptr || MediaPlayer->error() == QMediaPlayer::NoError) return;
    // Reason and file are taken before stop(), so the message does not depend on what stopping
    // does to the player's state.
    const QString reason = MediaPlayer->errorString();
    const QString file = MediaPlayer->source().toLocalFile();
    MediaPlayer->stop();
    util::ShowError(file.isEmpty() ? reason : file + QStringLiteral(": ") + reason);
}

void TMainForm::ExportListActionExecute() {
    // A dialog object instead of the static function, because only this allows a default suffix:
    // "list" typed by the user is saved as "list.m3u".
    QFileDialog dialog(this, QString(), QString(), Q(kM3uFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("m3u"));
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    ExportList(dialog.selectedFiles().front());
}

void TMainForm::HomePageActionExecute() { QDesktopServices::openUrl(QUrl(Q(kHomePageUrl))); }

void TMainForm::SupportActionExecute() { QDesktopServices::openUrl(QUrl(Q(kSupportMailUrl))); }

void TMainForm::AboutActionExecute() {
    TAboutForm about(this);
    util::SetFormFont(about);
    about.exec();
}

// ---------------------------------------------------------------------------
// The list

int TMainForm::CheckedCount() const { return App_.List().CheckedCount(); }

void TMainForm::Mp3ListMouseDown(bool leftButton, int x, int row) {
    std::optional<std::size_t> rowAt;
    if (row >= 0) rowAt = static_cast<std::size_t>(row);
    // The width of the tick column goes along with x, so the application can tell where in the row
    // the press fell without knowing the view. A press below the last row arrives as -1 and is
    // passed without a row.
    App_.MouseDown(leftButton, x, Mp3List->columnWidth(core::colSelected), rowAt);
}

void TMainForm::Mp3ListCurrentRowChanged(int row) {
    // While the list reports a change of its own, the view only follows it.
    if (Mp3ListModel->Notifying()) return;
    std::optional<std::size_t> focused;
    if (row >= 0) focused = static_cast<std::size_t>(row);
    // The editors are not filled here; that happens when the model reports FocusedRowChanged.
    App_.SetFocusedRow(focused);
}

void TMainForm::Mp3ListFocusedNodeChanged() { FillTagEditors(); }

void TMainForm::MainPagesPageChanging(int index) {
    // The tabs of both inner notebooks use the same accelerator letters, such as G for the first,
    // so only the notebook of the shown page stays enabled. On the renaming page both are
    // disabled.
    QWidget* shown = MainPages->widget(index);
    SinglePages->setEnabled(shown == Mp3TagEditorPage);
    BatchPages->setEnabled(shown == UltraTagEditorPage);
}

// ---------------------------------------------------------------------------
// Single-file editor

void TMainForm::EnableID3v1Editors() {
    // The editors are disabled but not emptied, so unticking and ticking the box again loses no
    // text.
    for (TTagValueEditor* editor : V1Editors_) editor->Widget()->setEnabled(chkID3v1->isChecked());
}

void TMainForm::EnableID3v2Editors() {
    for (TTagValueEditor* editor : V2Editors_) editor->Widget()->setEnabled(chkID3v2->isChecked());
}

// Reads all editors, disabled ones included; the two flags tell the core which tags are wanted.
core::TTagEditorState TMainForm::EditorState() const {
    core::TTagEditorState state;
    state.ID3v1 = chkID3v1->isChecked();
    state.ID3v2 = chkID3v2->isChecked();
    for (std::size_t i = 0; i < V1Editors_.size(); ++i) state.V1[i] = V1Editors_[i]->TagText();
    for (std::size_t i = 0; i < V2Editors_.size(); ++i) state.V2[i] = V2Editors_[i]->TagText();
    return state;
}

void TMainForm::ShowEditorState(const core::TTagEditorState& state) {
    chkID3v1->setChecked(state.ID3v1);
    chkID3v2->setChecked(state.ID3v2);
    // setChecked signals only a change, so the editors are brought in line here even when the
    // ticks stay as they were.
    EnableID3v1Editors();
    EnableID3v2Editors();
    for (std::size_t i = 0; i < V1Editors_.size(); ++i) V1Editors_[i]->SetTagText(state.V1[i]);
    for (std::size_t i = 0; i < V2Editors_.size(); ++i) V2Editors_[i]->SetTagText(state.V2[i]);
}

// For the copy buttons: leaves the tag boxes as they are and writes only to editors whose text
// differs, so the others are not touched.
void TMainForm::ShowEditorTexts(const core::TTagEditorState& state) {
    for (std::size_t i = 0; i < V1Editors_.size(); ++i) {
        if (V1Editors_[i]->TagText() != state.V1[i]) V1Editors_[i]->SetTagText(state.V1[i]);
    }
    for (std::size_t i = 0; i < V2Editors_.size(); ++i) {
        if (V2Editors_[i]->TagText() != state.V2[i]) V2Editors_[i]->SetTagText(state.V2[i]);
    }
}

void TMainForm::FillTagEditors() {
    const core::TFocusView view = App_.ShowFocused();
    memMp3Info->setPlainText(ForScreen(view.Info));
    ShowEditorState(view.State);
    // Last, because a message box waits for the user: the editors behind it already show the file
    // it speaks of.
    ShowReport(view.Report);
}

void TMainForm::btnUpdateClick() {
    const core::TTagEditorPage::TUpdated updated = App_.Update(EditorState());
    // Info is optional; without it the information text stays as it is. The editors keep what was
    // typed either way.
    if (updated.Info) memMp3Info->setPlainText(ForScreen(*updated.Info));
    ShowReport(updated.Report);
}

// Cancelling means asking the application for the focused row again, which replaces everything
// typed since.
void TMainForm::btnResetClick() { FillTagEditors(); }

// Works on a snapshot of the editors and writes the result back to them. No file changes until the
// user presses the update button.
void TMainForm::btnCopyFromClick() {
    core::TTagEditorState state = EditorState();
    core::CopyFromID3v1(state);
    ShowEditorTexts(state);
}

void TMainForm::btnCopyToClick() {
    core::TTagEditorState state = EditorState();
    core::CopyToID3v1(state);
    ShowEditorTexts(state);
}

// ---------------------------------------------------------------------------
// Batch editor

void TMainForm::EnableBatchID3v1Editors() {
    const bool removing = chkBID3v1->isChecked();
    for (std::size_t i = 0; i < BatchV1Ticks_.size(); ++i) {
        BatchV1Ticks_[i]->setEnabled(!removing);
        // An editor needs both conditions: its tag is not being removed and its own tick is set.
        // The ticks keep their state while disabled, so turning removal off brings back the former
        // choice.
        BatchV1Editors_[i]->Widget()->setEnabled(!removing && BatchV1Ticks_[i]->isChecked());
    }
}

void TMainForm::EnableBatchID3v2Editors() {
    const bool removing = chkBID3v2->isChecked();
    for (std::size_t i = 0; i < BatchV2Ticks_.size(); ++i) {
        BatchV2Ticks_[i]->setEnabled(!removing);
        BatchV2Editors_[i]->Widget()->setEnabled(!removing && BatchV2Ticks_[i]->isChecked());
    }
}

core::TBatchSettings TMainForm::BatchSettings() const {
    core::TBatchSettings settings;
    settings.ID3v1 = chkBID3v1->isChecked() ? core::TBatchTagAction::Remove : core::TBatchTagAction::Save;
    settings.ID3v2 = chkBID3v2->isChecked() ? core::TBatchTagAction::Remove : core::TBatchTagAction::Save;
    for (std::size_t i = 0; i < settings.V1.size(); ++i) {
        // The text is read whether or not the tick is set; the flag beside it tells the core
        // whether it counts.
        settings.V1[i] = {BatchV1Ticks_[i]->isChecked(), BatchV1Editors_[i]->TagText()};
    }
    for (std::size_t i = 0; i < settings.V2.size(); ++i) {
        settings.V2[i] = {BatchV2Ticks_[i]->isChecked(), BatchV2Editors_[i]->TagText()};
    }
    return settings;
}

void TMainForm::btnBatchClick() {
    // The settings are handed over as a function, not a value, so App_.Batch decides when the
    // controls are read.
    RunLong(
        [this](const core::TProgressFn& progress) { return App_.Batch([this] { return BatchSettings(); }, progress); },
        // The single-file page shows the focused row as the batch left it:
        // its information text too, as the file's size may have changed.
        [this] { Mp3ListFocusedNodeChanged(); });
}

// ---------------------------------------------------------------------------
// Renamer

core::TRenameSettings TMainForm::RenameSettings() const {
    core::TRenameSettings settings;
    // The current text, not the chosen entry, so a mask typed by hand counts as well.
    settings.Mask = S(cbbFileNameMask->currentText());
    settings.TrackWidth = core::TrackWidth(S(cbbTrackFormat->currentText()));
    settings.Replacement = S(edtReplace->text());
    return settings;
}

void TMainForm::cbbFileNameMaskPropertiesChange() {
    edtPreview->setText(Q(core::PreviewFileName(S(cbbFileNameMask->currentText()))));
    // Setting a text leaves the cursor at its end; moving it back shows the beginning of a name
    // too long for the field.
    edtPreview->setCursorPosition(0);
}

void TMainForm::btnRenameClick() {
    // Has no closing step: the null function is tested in RunLong before use.
    RunLong(
        [this](const core::TProgressFn& progress) { return App_.Rename([this] { return RenameSettings(); }, progress); },
        nullptr);
}

// ---------------------------------------------------------------------------
// Progress panel and long commands

void TMainForm::ShowWaitingPanel(const core::TProgress& progress) {
    lblWaitingInfo->setText(Q(progress.Text));
    WaitingPanel->show();
    // The panel overlaps the splitter's widgets and is in no layout, so it has to be brought to
    // the front.
    WaitingPanel->raise();
}

void TMainForm::UpdateWaitingPanel(const core::TProgress& progress) {
    lblWaitingInfo->setText(Q(progress.Text));
    // Repaints the panel, but also delivers clicks, keys and close requests in the middle of the
    // run. The disabled commands, the Busy() tests and the close flags exist because of this line.
    QApplication::processEvents();
}

void TMainForm::HideWaitingPanel() { WaitingPanel->hide(); }

void TMainForm::SetListCommandsEnabled(bool enabled) {
    // Covers the commands that add or remove rows, and the update button. Rename and batch are not
    // among them, so RunLong must cope with being entered again.
    for (QAction* action : {AddFileAction, AddDirAction, AddListAction, RemoveFileAction, ClearListAction}) {
        action->setEnabled(enabled);
    }
    btnUpdate->setEnabled(enabled);
}

// Runs a command that reports progress, with the panel up and the list commands off, then runs
// atEnd and shows the report. The order of the end matters: atEnd first, then the panel goes and
// the commands return, then the message, and last a close that was put off.
void TMainForm::RunLong(const std::function<core::TReport(const core::TProgressFn&)>& command,
                        const std::function<void()>& atEnd) {
    // Re-enables the commands and hides the panel however the run ends.
    struct TRunScope {
        TMainForm& Form;
        explicit TRunScope(TMainForm& form) : Form(form) { Form.SetListCommandsEnabled(false); }
        // Runs on an exception as well, before RunGuarded shows the failure.
        ~TRunScope() {
            Form.HideWaitingPanel();
            Form.SetListCommandsEnabled(true);
        }
        TRunScope(const TRunScope&) = delete;
        TRunScope& operator=(const TRunScope&) = delete;
    };
    // Must be read before the command starts and makes the application busy. A second press of
    // rename or batch handled by processEvents finds it busy; that inner call leaves the commands
    // and the close to the outer one, as it would otherwise enable them while the first run is
    // still going.
    const bool outermost = !App_.Busy();
    core::TReport report;
    {
        std::unique_ptr<TRunScope> scope;
        if (outermost) scope = std::make_unique<TRunScope>(*this);
        bool shown = false;
        // The panel appears with the first progress report, so a command that ends without one
        // does not flash it. Capturing `shown` by reference needs the callback to be used only
        // during the call.
        report = command([this, &shown](const core::TProgress& progress) {
            if (!shown) {
                ShowWaitingPanel(progress);
                shown = true;
            }
            UpdateWaitingPanel(progress);
        });
        // A run without any progress skips this step too. It runs inside the block, while the
        // commands are still disabled.
        if (shown && atEnd) atEnd();
    }
    ShowReport(report);
    // The user agreed to close while the run was going. Setting CloseConfirmed_ first lets
    // closeEvent accept without asking a second time.
    if (outermost && CloseWhenIdle_) {
        CloseConfirmed_ = true;
        close();
    }
}

// ---------------------------------------------------------------------------
// FormCloseQuery

void TMainForm::closeEvent(QCloseEvent* event) {
    // Set once the user has said yes and nothing is running, so a later close event passes
    // straight through.
    if (CloseConfirmed_) {
        event->accept();
        return;
    }
    if (!util::AskYesNo(Q(core::MessageChinese(core::TMessage::CloseQuestion)))) {
        event->ignore();
        return;
    }
    if (App_.Busy()) {
        // A batch or rename is in the middle of its walk: close at its end.
        CloseWhenIdle_ = true;
        // Refused for now: destroying the window here would pull it from under the running
        // command. CloseWhenIdle_ makes the outermost RunLong close it after its report.
        event->ignore();
        return;
    }
    CloseConfirmed_ = true;
    event->accept();
}

}  // namespace varnel::ui
