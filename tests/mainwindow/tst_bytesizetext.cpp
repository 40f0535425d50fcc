/*
 * Table-driven checks of byteSizeText, which turns a stored size text into the shown one. Below
 * 1024 the stored text is kept as written and " bytes" is added. From 1024 up, the number at the
 * start of the text is divided by powers of 1024 and shown with two decimals, a comma grouping its
 * integer part and a unit. From 1024 terabytes up the result is "N/A". Each row pairs a stored
 * text with the exact output expected.
 */
#include "mainwindow/browse/ByteSizeText.h"
#include "support/TestEnv.h"

class TestByteSizeText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");

        // The expected text is read as UTF-8, so rows can hold any character while their names
        // stay plain C strings.
        const auto row = [](const char *name, const QString &stored, const char *shown) {
            QTest::newRow(name) << stored << QString::fromUtf8(shown);
        };

        // Below one kilobyte the stored text is shown as it is.
        row("zero", QStringLiteral("0"), "0 bytes");
        row("largest byte count", QStringLiteral("1023"), "1023 bytes");
        // Small values are not reformatted, so leading zeros, fractions and signs come through
        // unchanged.
        row("leading zeros kept", QStringLiteral("0001023"), "0001023 bytes");
        row("fraction below 1024", QStringLiteral("1023.9"), "1023.9 bytes");
        row("negative", QStringLiteral("-5"), "-5 bytes");
        row("not a number", QStringLiteral("abc"), "abc bytes");
        row("empty", QString(), " bytes");
        // "12abc" is read as 12, which is below 1024, so the whole stored text is shown unchanged.
        row("number then text, small", QStringLiteral("12abc"), "12abc bytes");

        // Each boundary belongs to the larger unit.
        row("one kilobyte", QStringLiteral("1024"), "1.00 KB");
        row("one and a half kilobytes", QStringLiteral("1536"), "1.50 KB");
        // Worked rounding: 1029 / 1024 = 1.0049 gives 1.00, while 1030 / 1024 = 1.0059 gives 1.01.
        row("rounds down", QStringLiteral("1029"), "1.00 KB");
        row("rounds up", QStringLiteral("1030"), "1.01 KB");
        // 1048575 / 1024 = 1023.999 rounds to 1,024.00. The unit is chosen from the raw value, not
        // the rounded one, so it stays KB.
        row("just below a megabyte", QStringLiteral("1048575"), "1,024.00 KB");
        row("one megabyte", QStringLiteral("1048576"), "1.00 MB");
        row("one gigabyte", QStringLiteral("1073741824"), "1.00 GB");
        // 5000000000 / 1024^3 = 4.656, shown as 4.66. The value needs more than 32 bits.
        row("some gigabytes", QStringLiteral("5000000000"), "4.66 GB");
        row("one terabyte", QStringLiteral("1099511627776"), "1.00 TB");
        row("just below 1024 terabytes", QStringLiteral("1125899906842623"), "1,024.00 TB");
        // 1024 terabytes (2^50) is the first value without a unit, so it and every larger value
        // show "N/A".
        row("1024 terabytes", QStringLiteral("1125899906842624"), "N/A");
        row("largest 64-bit size", QStringLiteral("9223372036854775807"), "N/A");

        // The value is the number at the start of the text.
        row("blanks before the number", QStringLiteral("  2048"), "2.00 KB");
        row("number then text, large", QStringLiteral("2048 bytes"), "2.00 KB");
        // The exponent is honoured: 1.5e3 is 1500, and 1500 / 1024 = 1.4648 gives 1.46 KB.
        row("exponent", QStringLiteral("1.5e3"), "1.46 KB");
    }

    void text()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(byteSizeText(stored), shown);
    }
};

VX_CORE_TEST_MAIN(TestByteSizeText)
#include "tst_bytesizetext.moc"
