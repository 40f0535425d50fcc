#pragma once

#include <QString>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

// What every benchmark prints its figures with.

// A line on the standard output, at once (a long run shows its rounds as they end).
inline void say(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The median of the values (the mean of the middle two for an even count); 0 for none.
template<typename Values>
double median(Values values)
{
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    if (n == 0)
        return 0.0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Milliseconds, right-aligned for a column.
inline QString ms(double value)
{
    return QString::number(value, 'f', 1).rightJustified(8) + QStringLiteral(" ms");
}

// The process's peak resident memory so far.
inline double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}
