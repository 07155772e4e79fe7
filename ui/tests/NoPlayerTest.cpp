// A system without a usable media back end: the window still starts whole,
// and the listen command is simply unavailable.

#include "UiTestSupport.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace varnel::ui;

class NoPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void startsWithoutAPlayer() {
        TMainForm form;
        QVERIFY(!form.HasMediaPlayer());
        auto* play = form.findChild<QAction*>(QStringLiteral("PlayAction"));
        QVERIFY(!play->isEnabled());
        QCOMPARE(play->toolTip(), QStringLiteral("无法试听：没有可用的媒体播放组件"));
        play->trigger();
        QCOMPARE(form.findChild<QComboBox*>(QStringLiteral("cbbGenre2"))->count(), 82);
        QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("edtPreview"))->text(),
                 QStringLiteral("<歌手> - <歌名>.mp3"));
        QVERIFY(!form.findChild<QWidget*>(QStringLiteral("edtTitle"))->isEnabled());
    }
};

int main(int argc, char** argv) {
    // Points Qt Multimedia at a back end that does not exist.
    qputenv("QT_MEDIA_BACKEND", "varnel-no-such-backend");
    QApplication app(argc, argv);
    NoPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "NoPlayerTest.moc"
