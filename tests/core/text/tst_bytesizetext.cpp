/*
 * Checks the byte-size and number formatting helpers with data-driven Qt tests. Each `*_data` slot
 * fills a table of named rows. The slot of the same name fetches those columns and compares the
 * helper's result: `byteSizeText` for both a stored string and a double, `byteSizeFits`,
 * `numberValue` and `groupedNumber`. The rows pin the unit boundaries, the two-decimal rounding,
 * thousands grouping and the "N/A" cutoff.
 */
#include "core/text/ByteSizeText.h"
#include "core/text/NumberText.h"
#include "support/TestEnv.h"

#include <limits>

class TestByteSizeText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");

        // Wraps the UTF-8 expected text in a `QString` so every row's columns match the `QString`
        // types declared above.
        const auto row = [](const char *name, const QString &stored, const char *shown) {
            QTest::newRow(name) << stored << QString::fromUtf8(shown);
        };

        // Below one kilobyte the stored text is shown as it is.
        row("zero", QStringLiteral("0"), "0 bytes");
        row("largest byte count", QStringLiteral("1023"), "1023 bytes");
        // The expected output keeps the zeros, so below 1024 the stored text is echoed rather than
        // reformatted from the parsed value.
        row("leading zeros kept", QStringLiteral("0001023"), "0001023 bytes");
        row("fraction below 1024", QStringLiteral("1023.9"), "1023.9 bytes");
        row("negative", QStringLiteral("-5"), "-5 bytes");
        row("not a number", QStringLiteral("abc"), "abc bytes");
        // A null `QString` still gets the suffix, leaving just a leading blank.
        row("empty", QString(), " bytes");
        row("number then text, small", QStringLiteral("12abc"), "12abc bytes");

        // Each boundary belongs to the larger unit.
        row("one kilobyte", QStringLiteral("1024"), "1.00 KB");
        row("one and a half kilobytes", QStringLiteral("1536"), "1.50 KB");
        // 1029 / 1024 = 1.0049, which rounds to 1.00, while 1030 / 1024 = 1.0059 rounds to 1.01.
        row("rounds down", QStringLiteral("1029"), "1.00 KB");
        row("rounds up", QStringLiteral("1030"), "1.01 KB");
        // 1048575 / 1024 = 1023.999, which rounds to 1,024.00 but stays in KB because the value is
        // still below 1048576.
        row("just below a megabyte", QStringLiteral("1048575"), "1,024.00 KB");
        row("one megabyte", QStringLiteral("1048576"), "1.00 MB");
        row("one gigabyte", QStringLiteral("1073741824"), "1.00 GB");
        // 5000000000 / 1073741824 = 4.6566, shown as 4.66 GB.
        row("some gigabytes", QStringLiteral("5000000000"), "4.66 GB");
        row("one terabyte", QStringLiteral("1099511627776"), "1.00 TB");
        row("just below 1024 terabytes", QStringLiteral("1125899906842623"), "1,024.00 TB");
        // 1125899906842624 is 2^50, the first value past the TB range, so it gets "N/A" rather
        // than a fifth unit.
        row("1024 terabytes", QStringLiteral("1125899906842624"), "N/A");
        row("largest 64-bit size", QStringLiteral("9223372036854775807"), "N/A");

        // The value is the number at the start of the text.
        row("blanks before the number", QStringLiteral("  2048"), "2.00 KB");
        row("number then text, large", QStringLiteral("2048 bytes"), "2.00 KB");
        // 1.5e3 parses as 1500; 1500 / 1024 = 1.4648, shown as 1.46 KB.
        row("exponent", QStringLiteral("1.5e3"), "1.46 KB");
    }

    void text()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // Calls the `QString` overload, since `stored` is a `QString`.
        QCOMPARE(byteSizeText(stored), shown);
    }

    // A number of bytes (a sum, a file's length) follows the same steps, with its digits
    // below 1024; whether it has a text of its own is told apart from "N/A".
    void bytes_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("fits");
        QTest::newRow("0") << 0.0 << "0 bytes" << true;
        QTest::newRow("1023") << 1023.0 << "1023 bytes" << true;
        QTest::newRow("a fraction below 1024") << 1023.5 << "1023.5 bytes" << true;
        QTest::newRow("1024") << 1024.0 << "1.00 KB" << true;
        QTest::newRow("1536") << 1536.0 << "1.50 KB" << true;
        QTest::newRow("1048575") << 1048575.0 << "1,024.00 KB" << true;
        QTest::newRow("3 GiB") << double(qint64(3) * 1024 * 1024 * 1024) << "3.00 GB" << true;
        QTest::newRow("4 GiB") << 4294967296.0 << "4.00 GB" << true;
        QTest::newRow("2^40") << double(qint64(1) << 40) << "1.00 TB" << true;
        QTest::newRow("2^50 - 1") << double((qint64(1) << 50) - 1) << "1,024.00 TB" << true;
        // 2^50 is exactly representable as a double, so the cutoff is tested without rounding.
        QTest::newRow("2^50") << double(qint64(1) << 50) << "N/A" << false;
        QTest::newRow("largest 64-bit length")
                << double(std::numeric_limits<qint64>::max()) << "N/A" << false;
        // 1e19 exceeds the `qint64` range, yet it must still yield "N/A" and `false` rather than
        // overflow.
        QTest::newRow("past the 64-bit range") << 1e19 << "N/A" << false;
    }

    void bytes()
    {
        QFETCH(double, bytes);
        QFETCH(QString, shown);
        QFETCH(bool, fits);
        QCOMPARE(byteSizeText(bytes), shown);
        // `byteSizeFits` is expected to be `false` exactly on the rows shown as "N/A".
        QCOMPARE(byteSizeFits(bytes), fits);
    }

    // Plain digits and texts that need the whole pattern give the same kind of value.
    void numberValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("digits") << "2048" << 2048.0;
        QTest::newRow("leading zeros") << "0001023" << 1023.0;
        QTest::newRow("fifteen digits") << "999999999999999" << 999999999999999.0;
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it parses to the nearest
        // representable value 2^53.
        QTest::newRow("sixteen digits, rounded as a double")
                << "9007199254740993" << 9007199254740992.0;
        QTest::newRow("twenty digits") << "12345678901234567890" << 12345678901234567890.0;
        QTest::newRow("digits then text") << "12abc" << 12.0;
        QTest::newRow("fraction") << "1023.9" << 1023.9;
        QTest::newRow("sign") << "-5" << -5.0;
        QTest::newRow("blank first") << " 7" << 7.0;
        QTest::newRow("empty") << "" << 0.0;
        // Only ASCII digits count: Arabic-Indic and full-width digits give 0, like the empty text.
        QTest::newRow("digits of another script") << QStringLiteral(u"\u0661\u0662") << 0.0;
        QTest::newRow("full-width digits") << QStringLiteral(u"\uff11\uff12") << 0.0;
    }

    void numberValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // The global-scope qualifier is needed because this slot's own name, `numberValue`, hides
        // the free function inside the class.
        QCOMPARE(::numberValue(text), value);
    }

    // The "#" patterns: grouped by thousands, the decimals asked for, rounded first.
    void groupedNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("small, two decimals") << 1.5 << 2 << "1.50";
        // Rounding to two decimals happens before grouping, so 1023.999 gains a comma as 1,024.00.
        QTest::newRow("rounds to 1,024.00") << 1023.999 << 2 << "1,024.00";
        QTest::newRow("whole, grouped") << 734003200.0 << 0 << "734,003,200";
        QTest::newRow("three digits") << 999.0 << 0 << "999";
        QTest::newRow("four digits") << 1000.0 << 0 << "1,000";
        QTest::newRow("zero") << 0.0 << 0 << "0";
        QTest::newRow("rounded whole") << 1023.6 << 0 << "1,024";
        QTest::newRow("negative") << -1234567.0 << 0 << "-1,234,567";
        QTest::newRow("negative, three digits") << -123.0 << 2 << "-123.00";
        // 3221225472 exceeds 32 bits, so grouping must not pass through an `int`.
        QTest::newRow("beyond 32 bits") << 3221225472.0 << 0 << "3,221,225,472";
    }

    void groupedNumber()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        // `::` again reaches the free function hidden by this slot's name.
        QCOMPARE(::groupedNumber(value, decimals), text);
    }
};

VX_CORE_TEST_MAIN(TestByteSizeText)
#include "tst_bytesizetext.moc"
