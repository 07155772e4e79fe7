// The window's font: the desktop's own family at the desktop's size, not a
// size of its own, showing Han characters (through a Chinese family behind
// it where the system gives the desktop's family none).

#include "UiTestSupport.h"
#include "util/gui/FormUtils.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

class FormFontTest : public QObject {
    Q_OBJECT

    static bool Installed(const QString& family) { return QFontDatabase::families().contains(family); }

private slots:
    void theDesktopsFamilyAndSizeShowingHan_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("a Latin family at 11 points") << QStringLiteral("DejaVu Sans") << 11;
        QTest::newRow("a Chinese family at 10 points") << QStringLiteral("Noto Sans CJK SC") << 10;
    }

    void theDesktopsFamilyAndSizeShowingHan() {
        QFETCH(QString, desktop);
        QFETCH(int, pointSize);
        if (Installed(QStringLiteral("宋体")) || Installed(QStringLiteral("SimSun")))
            QSKIP("where SimSun is installed the window uses it at 9 points");
        if (!Installed(desktop)) QSKIP("the desktop's family of this case is not installed");
        const QFont before = QApplication::font();
        QApplication::setFont(QFont(desktop, pointSize));
        const QFont font = varnel::util::FormFont();
        const QFont fixed = varnel::util::FixedPitchFormFont();
        QApplication::setFont(before);

        QCOMPARE(font.families().front(), desktop);
        QCOMPARE(font.pointSize(), pointSize);
        for (const char32_t han : {U'中', U'歌', U'规'}) QVERIFY(QFontMetrics(font).inFontUcs4(han));
        // A text in columns keeps the size, in a Chinese family whose Latin
        // letters and blanks are half as wide as a Han character.
        QCOMPARE(fixed.pointSize(), pointSize);
        QVERIFY(QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(QFontInfo(fixed).family()));
        const QFontMetrics columns(fixed);
        for (const QString& half : {QStringLiteral("  "), QStringLiteral("%1"), QStringLiteral("WW")})
            QCOMPARE(columns.horizontalAdvance(half), columns.horizontalAdvance(QStringLiteral("中")));
    }
};

QTEST_MAIN(FormFontTest)
#include "FormFontTest.moc"
