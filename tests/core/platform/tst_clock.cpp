// The clock's texts, in given locales, so that the expectations hold on any machine.

#include "core/platform/Clock.h"
#include "support/TestEnv.h"

#include <QTimeZone>

class TestClock : public QObject
{
    Q_OBJECT

    // 15:58:51 on 12 December 2026, the same wall-clock time in three zones.
    static QList<QDateTime> moments()
    {
        const QDate date(2026, 12, 12);
        const QTime time(15, 58, 51);
        return {QDateTime(date, time, QTimeZone::utc()),
                QDateTime(date, time, QTimeZone(QByteArrayLiteral("Europe/Berlin"))),
                QDateTime(date, time, QTimeZone(-5 * 3600))};
    }

private Q_SLOTS:
    // Hours, minutes and seconds in the locale's own long format; no zone in any of its
    // forms ("UTC", "CET", "GMT-5", "(t)", "[t]", ", t").
    void longTime_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("C") << "C"
                           << "HH:mm:ss"
                           << "15:58:51";
        QTest::newRow("English, US") << "en_US"
                                     << "h:mm:ss AP"
                                     << "3:58:51 PM";
        QTest::newRow("German") << "de_DE"
                                << "HH:mm:ss"
                                << "15:58:51";
        QTest::newRow("Japanese") << "ja_JP"
                                  << "H時mm分ss秒"
                                  << "15時58分51秒";
        QTest::newRow("zone in brackets") << "ca_ES"
                                          << "H:mm:ss"
                                          << "15:58:51";
        QTest::newRow("zone after a comma") << "be_BY"
                                            << "HH:mm:ss"
                                            << "15:58:51";
        QTest::newRow("zone first")
                << "my_MM"
                << "HH:mm:ss"
                << QLocale(QStringLiteral("my_MM")).toString(QTime(15, 58, 51), "HH:mm:ss");
        QTest::newRow("zone in square brackets")
                << "zh_TW"
                << "Bh:mm:ss"
                << QLocale(QStringLiteral("zh_TW")).toString(QTime(15, 58, 51), "Bh:mm:ss");
        QTest::newRow("quoted words") << "fr_CA"
                                      << "HH 'h' mm 'min' ss 's'"
                                      << "15 h 58 min 51 s";
    }

    void longTime()
    {
        QFETCH(QString, locale);
        QFETCH(QString, format);
        QFETCH(QString, text);
        const QLocale l(locale);
        QCOMPARE(Clock::longTimeFormat(l), format);
        for (const QDateTime &moment : moments())
            QCOMPARE(Clock::longTime(moment, l), text);
    }

    // Whatever the locale, the text holds the seconds and no zone: the same wall-clock time
    // in three zones gives one text.
    void everyLocale()
    {
        const QList<QLocale> all = QLocale::matchingLocales(
                QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        QVERIFY(all.size() > 100);
        const QList<QDateTime> at = moments();
        for (const QLocale &l : all) {
            const QString format = Clock::longTimeFormat(l);
            const QString text = Clock::longTime(at.at(0), l);
            QVERIFY2(!text.isEmpty(), qPrintable(l.name()));
            for (const QDateTime &moment : at)
                QVERIFY2(Clock::longTime(moment, l) == text, qPrintable(l.name() + " " + text));
            for (const char *zone : {"UTC", "GMT", "CET", "(", "["})
                QVERIFY2(!text.contains(QLatin1String(zone)), qPrintable(l.name() + " " + text));
            QVERIFY2(format.contains(QLatin1Char('s')), qPrintable(l.name() + " " + format));
            QVERIFY2(text.contains(l.toString(51)), qPrintable(l.name() + " " + text));
        }
    }

    // The catalogue's text is the one of the system's locale.
    void systemLocale()
    {
        for (const QDateTime &moment : moments())
            QCOMPARE(Clock::longTime(moment), Clock::longTime(moment, QLocale::system()));
    }
};

VX_CORE_TEST_MAIN(TestClock)
#include "tst_clock.moc"
