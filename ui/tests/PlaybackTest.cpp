// Preview playback: the command plays the focused file and stops what plays,
// by the player's own state; the status bar names what plays and why a file
// could not play, and the command looks like a stop button while it plays.

#include "UiTestSupport.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QStatusBar>
#include <QTreeView>
#include <QtTest>

using namespace varnel::ui;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::WriteMp3;

namespace {

// Tool tip while a file plays. Once playback stops the tests ask just for a different tip, so the
// wording of the idle one is not fixed here.
const QString kStopTip = QStringLiteral("停止试听");

// QIcon has no equality operator, so the icon is drawn at a fixed 16 by 16 and compared pixel by
// pixel as an image.
QImage IconImage(const QAction& action) { return action.icon().pixmap(QSize(16, 16)).toImage(); }

// Looks the label up afresh on each call, so it can stand inside a QTRY_ macro, which evaluates
// its expression again and again until it holds or time runs out.
QString PlayingText(const TMainForm& form) { return varnel::ui::test::Child<QLabel>(form, "lblPlaying")->text(); }

// The command and the status bar as they are when nothing plays.
void VerifyNotPlaying(const QAction& play, const QImage& playIcon) {
    // The caption is the same while a file plays, so it is the tip and the icon that tell the two
    // states apart. A failed check here leaves this helper alone: the test is marked failed, but
    // its caller goes on.
    QCOMPARE(play.text(), QStringLiteral("试听(&P)"));
    QVERIFY(play.toolTip() != kStopTip);
    QCOMPARE(IconImage(play), playIcon);
}

// The window as on a system with an audio device, or with none.
class TFormWithSpeakers : public TMainForm {
protected:
    bool HasAudioOutput() const override { return true; }
};
class TFormWithoutSpeakers : public TMainForm {
protected:
    bool HasAudioOutput() const override { return false; }
};

}  // namespace

class PlaybackTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test and so before any window is built.
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void playStartsAndStops() {
        QTemporaryDir folder;
        // About 26 seconds of silence.
        const QString path = WriteMp3(QDir(folder.path()), QStringLiteral("quiet.mp3"), 1000);
        TFormWithSpeakers form;
        if (!form.HasMediaPlayer()) QSKIP("no media back end on this system");
        auto* player = form.findChild<QMediaPlayer*>();
        QVERIFY(player != nullptr);
        auto* play = form.findChild<QAction*>(QStringLiteral("PlayAction"));
        TBoxAnswerer answerer;

        // Nothing focused: nothing plays.
        form.AddFiles({path});
        play->trigger();
        QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);

        const QImage playIcon = IconImage(*play);
        auto* playing = form.findChild<QLabel*>(QStringLiteral("lblPlaying"));
        QVERIFY(playing->isHidden());
        const QString outcome = form.findChild<QLabel*>(QStringLiteral("lblOutcome"))->text();
        const QString counts = form.findChild<QLabel*>(QStringLiteral("lblCounts"))->text();
        QVERIFY(!outcome.isEmpty() && !counts.isEmpty());

        auto* list = form.findChild<QTreeView*>(QStringLiteral("Mp3List"));
        list->setCurrentIndex(list->model()->index(0, 1));
        play->trigger();
        QCOMPARE(player->source(), QUrl::fromLocalFile(path));
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState, 5000);
        QCOMPARE(playing->text(), QStringLiteral("正在试听：quiet.mp3"));
        QVERIFY(!playing->isHidden());
        QCOMPARE(play->toolTip(), kStopTip);
        QCOMPARE(play->text(), QStringLiteral("试听(&P)"));
        QVERIFY(IconImage(*play) != playIcon);
        // The counts and the last command's outcome stay beside it.
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lblOutcome"))->text(), outcome);
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lblCounts"))->text(), counts);
        form.resize(900, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        varnel::ui::test::SaveShot(*form.statusBar(), QStringLiteral("status-bar-playing"));
        varnel::ui::test::SaveShot(form, QStringLiteral("window-playing"));

        play->trigger();
        QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
        QVERIFY(playing->text().isEmpty() && playing->isHidden());
        VerifyNotPlaying(*play, playIcon);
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
        TFormWithSpeakers form;
        if (!form.HasMediaPlayer()) QSKIP("no media back end on this system");
        auto* player = form.findChild<QMediaPlayer*>();
        auto* play = form.findChild<QAction*>(QStringLiteral("PlayAction"));
        form.AddFiles({path});
        auto* list = form.findChild<QTreeView*>(QStringLiteral("Mp3List"));
        list->setCurrentIndex(list->model()->index(0, 1));
        const QImage playIcon = IconImage(*play);
        play->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(player->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
        QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
        // The end of the file is a stop like the button's.
        QVERIFY(PlayingText(form).isEmpty());
        VerifyNotPlaying(*play, playIcon);
        play->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState, 5000);
        QCOMPARE(PlayingText(form), QStringLiteral("正在试听：short.mp3"));
    }

    // Each row runs the test once. A removed file is told in the status bar alone; a file that is
    // there but holds no audio reaches the player and also opens a box.
    void aFileThatCannotPlayIsReported_data() {
        QTest::addColumn<bool>("removed");    // else overwritten with text
        QTest::addColumn<bool>("playerBox");  // the player's errors also open a box
        QTest::newRow("not audio") << false << true;
        QTest::newRow("removed") << true << false;
    }

    void aFileThatCannotPlayIsReported() {
        QFETCH(bool, removed);
        QFETCH(bool, playerBox);
        QTemporaryDir folder;
        const QString path = WriteMp3(QDir(folder.path()), QStringLiteral("broken.mp3"), 20);
        TFormWithSpeakers form;
        if (!form.HasMediaPlayer()) QSKIP("no media back end on this system");
        auto* player = form.findChild<QMediaPlayer*>();
        auto* play = form.findChild<QAction*>(QStringLiteral("PlayAction"));
        const QImage playIcon = IconImage(*play);
        TBoxAnswerer answerer;
        form.AddFiles({path});
        if (removed) {
            QVERIFY(QFile::remove(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("plain text, not a sound\n").repeated(200));
        }
        auto* list = form.findChild<QTreeView*>(QStringLiteral("Mp3List"));
        list->setCurrentIndex(list->model()->index(0, 1));  // its load fails and is told in a box
        const std::size_t boxesBefore = answerer.Seen().size();
        play->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(PlayingText(form).startsWith(QStringLiteral("无法试听：")), 10000);
        QVERIFY(PlayingText(form).size() > QStringLiteral("无法试听：").size());
        if (playerBox) {
            QTRY_VERIFY_WITH_TIMEOUT(answerer.Seen().size() > boxesBefore, 5000);
            QVERIFY(answerer.Seen()[boxesBefore].Text.startsWith(path + QStringLiteral("：")));
            // Told in Chinese by the kind of the player's error.
            const QStringList reasons{QStringLiteral("无法打开或解码此文件"),
                                      QStringLiteral("播放器不支持此文件的格式"),
                                      QStringLiteral("没有读取此文件的权限"), QStringLiteral("播放器出错")};
            const QString reason = PlayingText(form).mid(QStringLiteral("无法试听：").size());
            QVERIFY2(reasons.contains(reason), qPrintable(PlayingText(form)));
            QVERIFY(answerer.Seen()[boxesBefore].Text.startsWith(path + QStringLiteral("：") + reason));
        } else {
            QCOMPARE(answerer.Seen().size(), boxesBefore);
        }
        if (removed) QCOMPARE(PlayingText(form), QStringLiteral("无法试听：没有那个文件或目录"));
        QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
        VerifyNotPlaying(*play, playIcon);
        // Still there after the player's late signals, until the next file plays.
        QTest::qWait(200);
        QVERIFY(PlayingText(form).startsWith(QStringLiteral("无法试听：")));
    }

    // Without a device the player would play to nothing while the bar said
    // it plays: the press is answered with the reason instead.
    void noAudioOutputIsToldInsteadOfPlaying() {
        QTemporaryDir folder;
        const QString path = WriteMp3(QDir(folder.path()), QStringLiteral("quiet.mp3"), 100);
        TFormWithoutSpeakers form;
        if (!form.HasMediaPlayer()) QSKIP("no media back end on this system");
        form.AddFiles({path});
        auto* list = form.findChild<QTreeView*>(QStringLiteral("Mp3List"));
        list->setCurrentIndex(list->model()->index(0, 1));
        TBoxAnswerer answerer;
        form.findChild<QAction*>(QStringLiteral("PlayAction"))->trigger();
        const QString told = QStringLiteral("无法试听：没有可用的音频输出设备");
        QCOMPARE(PlayingText(form), told);
        QCOMPARE(answerer.Seen().size(), std::size_t{1});
        QCOMPARE(answerer.Seen()[0].Text, told);
        QCOMPARE(form.findChild<QMediaPlayer*>()->playbackState(), QMediaPlayer::StoppedState);
    }
};

QTEST_MAIN(PlaybackTest)
#include "PlaybackTest.moc"
