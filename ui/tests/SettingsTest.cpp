// The settings file: one saved by an earlier version, every key in the form
// it was written, loads to the same values and comes out of a run unchanged;
// the table's rules for its kinds and defaults.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "core/LegacyText.h"
#include "ui/main/MainFrm.h"
#include "util/gui/Settings.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QSet>
#include <QSplitter>
#include <QTreeView>
#include <QtTest>

#include <map>
#include <stdexcept>

using namespace varnel::ui;
using varnel::ui::test::Child;
using varnel::ui::test::TWindow;
using varnel::util::TSetting;

namespace {

// As the earlier versions wrote it, a setting of each kind: integers, the
// code page by name (or by its menu index, older still), texts and lists
// with a comma, a blank and Chinese in them, a list of one.
const char* const kOldFile = R"([Software]
CorvaneSoft\Tools\Varnel\MainWindow\Height=640
CorvaneSoft\Tools\Varnel\MainWindow\Maximized=0
CorvaneSoft\Tools\Varnel\MainWindow\PagesHeight=340
CorvaneSoft\Tools\Varnel\MainWindow\SortColumn=2
CorvaneSoft\Tools\Varnel\MainWindow\SortOrder=2
CorvaneSoft\Tools\Varnel\MainWindow\Width=780
CorvaneSoft\Tools\Varnel\MainWindow\X=40
CorvaneSoft\Tools\Varnel\MainWindow\Y=30
CorvaneSoft\Tools\Varnel\Mp3List\colAlbum=140
CorvaneSoft\Tools\Varnel\Mp3List\colArtist=130
CorvaneSoft\Tools\Varnel\Mp3List\colComment=100
CorvaneSoft\Tools\Varnel\Mp3List\colCoverShown=1
CorvaneSoft\Tools\Varnel\Mp3List\colGenre=90
CorvaneSoft\Tools\Varnel\Mp3List\colPath=320
CorvaneSoft\Tools\Varnel\Mp3List\colSelected=24
CorvaneSoft\Tools\Varnel\Mp3List\colTime=60
CorvaneSoft\Tools\Varnel\Mp3List\colTitle=210
CorvaneSoft\Tools\Varnel\Mp3List\colYear=55
CorvaneSoft\Tools\Varnel\Options\DialogFolder="/音乐/周杰伦, 范特西"
CorvaneSoft\Tools\Varnel\Options\KeepFileTime=1
CorvaneSoft\Tools\Varnel\Options\LegacyEncoding=%1
CorvaneSoft\Tools\Varnel\Options\RecentPlaces="/音乐/周杰伦, 范特西", /音乐/list.m3u, /tmp/a b
CorvaneSoft\Tools\Varnel\Options\RecentTreePlaces="/音乐/周杰伦, 范特西"
CorvaneSoft\Tools\Varnel\Options\ReopenAtStart=0
)";

// Has to match DialogFolder in kOldFile character for character. The comma is the point: unquoted
// in an INI file, QSettings would split the text there into a list of two.
const QString kAlbum = QStringLiteral("/音乐/周杰伦, 范特西");

// Asks IsolateSettings for the folder on each call, so init, WriteOldFile and the settings code
// meet in one file only while that folder stays the same.
QString SettingsFile() {
    return QDir(varnel::ui::test::IsolateSettings().path()).filePath(QStringLiteral("CorvaneSoft/Varnel.ini"));
}

// Puts the code page in place of the one %1 in kOldFile. QVERIFY here returns from this helper
// only: if the file can't be opened, the test is marked failed but the caller goes on to its own
// checks.
void WriteOldFile(const QString& legacyEncoding) {
    // Opening a file for writing doesn't create its folder, so the folder has to be there first.
    QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QString::fromUtf8(kOldFile).arg(legacyEncoding).toUtf8());
}

// Every key of the file with its value as stored.
std::map<QString, QVariant> Stored() {
    // An ordered map lets two snapshots be compared as a whole, so a key added, dropped or changed
    // between them shows up as a difference.
    std::map<QString, QVariant> values;
    const QSettings settings = varnel::ui::test::StoredSettings();
    for (const QString& key : settings.allKeys()) values[key] = settings.value(key);
    return values;
}

}  // namespace

// Each test function, and each data row, starts without a settings file because init deletes it.
// The first test writes a file by hand and follows it through the read functions, a window and
// back to disk; the second checks the table and what the read functions do with absent, damaged or
// mismatched settings.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }
    void init() { QFile::remove(SettingsFile()); }

    void anOldFileLoadsToTheSameValues_data() {
        QTest::addColumn<QString>("legacyEncoding");
        QTest::newRow("code page by name") << QStringLiteral("big5");
        // Both rows expect big5 in use, yet the final comparison also expects the stored text to
        // stay as it was: a file holding 2 must not come back holding big5.
        QTest::newRow("code page by menu index") << QStringLiteral("2");
    }
    void anOldFileLoadsToTheSameValues() {
        QFETCH(QString, legacyEncoding);
        WriteOldFile(legacyEncoding);
        const std::map<QString, QVariant> before = Stored();
        // 8 window keys, 10 list keys and 6 options make 24. A line of kOldFile that failed to
        // parse would otherwise be absent from both snapshots and go unnoticed.
        QCOMPARE(before.size(), std::size_t{24});

        using varnel::util::ReadInteger;
        // The expected values are optionals, so a stored 0 and no value at all stay different
        // results.
        const std::pair<TSetting, int> integers[] = {
            {TSetting::WindowX, 40},       {TSetting::WindowY, 30},         {TSetting::WindowWidth, 780},
            {TSetting::WindowHeight, 640}, {TSetting::WindowMaximized, 0},  {TSetting::PagesHeight, 340},
            {TSetting::SortColumn, 2},     {TSetting::SortOrder, 2},        {TSetting::KeepFileTime, 1},
            {TSetting::ReopenAtStart, 0},  {TSetting::CoverColumnShown, 1},
        };
        for (const auto& [setting, value] : integers) {
            QCOMPARE(ReadInteger(setting), std::optional<int>(value));
        }
        // ColumnWidth is one setting for a family of keys; the second argument picks the key, here
        // colPath with 320.
        QCOMPARE(ReadInteger(TSetting::ColumnWidth, QStringLiteral("colPath")), std::optional<int>(320));
        QCOMPARE(varnel::util::ReadText(TSetting::DialogFolder), kAlbum);
        // The quoted comma belongs to the first place, so the list has three entries, not four.
        QCOMPARE(varnel::util::ReadTextList(TSetting::RecentPlaces),
                 (QStringList{kAlbum, QStringLiteral("/音乐/list.m3u"), QStringLiteral("/tmp/a b")}));
        QCOMPARE(varnel::util::ReadTextList(TSetting::RecentTrees), QStringList{kAlbum});

        {
            // The inner block destroys the window before the file is read again, so what the
            // window saves up to its end is part of the comparison.
            TWindow window;
            TMainForm& form = window.Form();
            QCOMPARE(form.geometry(), QRect(40, 30, 780, 640));
            QCOMPARE(Child<QSplitter>(form, "MainSplitter")->sizes().value(1), 340);
            auto* list = Child<QTreeView>(form, "Mp3List");
            QCOMPARE(list->columnWidth(varnel::core::colTitle), 210);
            QCOMPARE(list->columnWidth(varnel::core::colPath), 320);
            QVERIFY(!list->isColumnHidden(varnel::core::colCover));
            QCOMPARE(list->header()->sortIndicatorSection(), 2);
            // The file stores 2 for descending while Qt::DescendingOrder is 1, so the stored
            // number has to be translated and can't be cast to the Qt enum.
            QCOMPARE(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
            QVERIFY(Child<QAction>(form, "LegacyEncodingAction_big5")->isChecked());
            QCOMPARE(varnel::core::LegacyEncodingInUse(), std::string_view("big5"));
            QVERIFY(Child<QAction>(form, "KeepFileTimeAction")->isChecked());
            QVERIFY(!Child<QAction>(form, "ReopenAtStartAction")->isChecked());
            QStringList recent;
            for (QAction* entry : Child<QMenu>(form, "RecentMenu")->actions()) {
                // The menu may hold other actions, so entries are picked by object name. Their
                // data carries the full path, and the order must be that of the stored list.
                if (entry->objectName() == QStringLiteral("RecentPlaceAction")) recent << entry->data().toString();
            }
            QCOMPARE(recent, (QStringList{kAlbum, QStringLiteral("/音乐/list.m3u"), QStringLiteral("/tmp/a b")}));
        }
        // The run wrote back what it had read, in the same form.
        QCOMPARE(Stored(), before);
    }

    void theTableKeepsItsKindsAndDefaults() {
        // One entry per setting, each key once.
        QSet<QString> keys;
        // Equal keys collapse in the set, so two entries with the same group and name would leave
        // it one smaller than the table.
        for (const varnel::util::TSettingEntry& entry : varnel::util::SettingsTable()) {
            keys.insert(QString::fromLatin1(entry.Group) + QLatin1Char('/') + QString::fromLatin1(entry.Name));
        }
        QCOMPARE(static_cast<std::size_t>(keys.size()), varnel::util::SettingsTable().size());

        // Nothing stored, or a damaged value: the table's default, or none.
        QCOMPARE(varnel::util::ReadInteger(TSetting::KeepFileTime), std::optional<int>(0));
        QCOMPARE(varnel::util::ReadInteger(TSetting::WindowX), std::nullopt);
        // Gives DialogFolder a stored text, so that the integer read further down is refused for
        // its kind and not for an absent key.
        varnel::util::WriteText(TSetting::DialogFolder, QStringLiteral("/x"));
        {
            // The block ends the QSettings object, which writes its changes out, before the values
            // are read through the settings functions.
            QSettings settings = varnel::ui::test::StoredSettings();
            settings.setValue(QStringLiteral("Software/CorvaneSoft/Tools/Varnel/MainWindow/Maximized"),
                              QStringLiteral("wide"));
            // 1 << 40 is 1099511627776, too large for an int. Its low 32 bits are all zero, so a
            // plain cast would give a believable 0; the read must give no value instead.
            settings.setValue(QStringLiteral("Software/CorvaneSoft/Tools/Varnel/MainWindow/X"), 1LL << 40);
        }
        QCOMPARE(varnel::util::ReadInteger(TSetting::WindowMaximized), std::optional<int>(0));
        QCOMPARE(varnel::util::ReadInteger(TSetting::WindowX), std::nullopt);
        // Nothing is stored for the code page here, so the result is position 0 in the list passed
        // in, that of gbk.
        QCOMPARE(varnel::util::ReadChoice(TSetting::LegacyEncoding, {QStringLiteral("gbk"), QStringLiteral("big5")}),
                 0);

        // A list of one comes back a list.
        varnel::util::WriteTextList(TSetting::RecentPlaces, {kAlbum});
        QCOMPARE(varnel::util::ReadTextList(TSetting::RecentPlaces), QStringList{kAlbum});

        // Another kind than the table's, or a family's value without its name, is refused.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, varnel::util::ReadInteger(TSetting::DialogFolder));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, varnel::util::WriteText(TSetting::RecentPlaces, kAlbum));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, varnel::util::ReadInteger(TSetting::ColumnWidth));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 varnel::util::ReadInteger(TSetting::KeepFileTime, QStringLiteral("colTitle")));
    }
};

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
