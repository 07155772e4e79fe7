// Preview playback: the command plays the focused file and stops what plays,
// by the player's own state.

#include "UiTestSupport.h"
#include "ui/MainFrm.h"

#include <QAction>
#include <QMediaPlayer>
#include <QTreeView>
#include <QtTest>

using namespace varnel::ui;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::WriteMp3;

class PlaybackTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void playStartsAndStops() {
        QTemporaryDir folder;
        // About 26 seconds of silence.
        const QString path = WriteMp3(QDir(folder.path()), QStringLiteral("quiet.mp3"), 1000);
        TMainForm form;
        if (!form.HasMediaPlayer()) QSKIP("no media back end on this system");
        auto* player = form.findChild<QMediaPlayer*>();
        QVERIFY(player != nullptr);
        auto* play = form.findChild<QAction*>(QStringLiteral("PlayAction"));
        TBoxAnswerer answerer;

        // Nothing focused: nothing plays.
        form.AddFiles({path});
        play->trigger();
        QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);

        auto* list = form.findChild<QTreeView*>(QStringLiteral("Mp3List"));
        list->setCurrentIndex(list->model()->index(0, 1));
        play->trigger();
        QCOMPARE(player->source(), QUrl::fromLocalFile(path));
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState, 5000);
        play->trigger();
        QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
        // And again: the state, not a flag of the window's, decides.
        play->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState, 5000);
        play->trigger();
        QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
        QVERIFY(answerer.Seen().empty());
    }

    void aFileThatPlayedToItsEndPlaysAgainAtOnce() {
        QTemporaryDir folder;
        const QString path = WriteMp3(QDir(folder.path()), QStringLiteral("short.mp3"), 20);
        TMainForm form;
        if (!form.HasMediaPlayer()) QSKIP("no media back end on this system");
        auto* player = form.findChild<QMediaPlayer*>();
        auto* play = form.findChild<QAction*>(QStringLiteral("PlayAction"));
        form.AddFiles({path});
        auto* list = form.findChild<QTreeView*>(QStringLiteral("Mp3List"));
        list->setCurrentIndex(list->model()->index(0, 1));
        play->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(player->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
        QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
        play->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState, 5000);
    }
};

QTEST_MAIN(PlaybackTest)
#include "PlaybackTest.moc"
