// The sound player where there may be no audio device at all.

#include "platform/canberralibrary.h"
#include "platform/canberrasound.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCanberraSound : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bundledChimeIsAWaveFile()
    {
        QFile chime(u":/tavrin/sounds/chime.wav"_s);
        QVERIFY(chime.open(QIODevice::ReadOnly));
        const QByteArray header = chime.read(12);
        QVERIFY(header.startsWith("RIFF"));
        QVERIFY(header.endsWith("WAVE"));
    }

    // The library is opened at run time; a wrong name or a missing function
    // would leave the panel silent without a word.
    void libraryIsFoundWhole()
    {
        const CanberraLibrary *library = CanberraLibrary::get();
        QVERIFY(library);
        QCOMPARE(CanberraLibrary::get(), library);
    }

    void playIsQuietAndHarmless()
    {
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        CanberraSound sound;
        sound.play(u"Glass"_s);
        sound.play(u"Glass"_s);
        sound.play(u"no-such-sound"_s);
    }
};

QTEST_GUILESS_MAIN(TestCanberraSound)
#include "test_canberrasound.moc"
