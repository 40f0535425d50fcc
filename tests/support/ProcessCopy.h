#pragma once

#include <QByteArray>

#include <functional>

// How a part of a test run in a copy of the test's process (inACopy) ended: well, or not, with
// what went wrong, or untried, with why.
struct CopyOutcome
{
    enum class Ended { Well, Wrong, Untried };
    Ended ended = Ended::Wrong;
    QByteArray told;
};

// Runs part in a copy of the test's process (fork), for what the test's own process could not
// take back (a limit only root may raise again, a filter of its calls): the copy ends as soon as
// part returns, without the ending of a test's process. part returns what went wrong, or nothing
// when all went well; it calls untried(why) to end the copy at once, untried (the system cannot
// give the copy what part needs). Only the calling thread goes on in the copy, and it takes no
// events there: part reads, starts helpers and waits for them on that thread alone.
//
//     const CopyOutcome copy = inACopy([](const auto &untried) -> QByteArray { ... });
//     if (copy.ended == CopyOutcome::Ended::Untried)
//         QSKIP(copy.told.constData());
//     QVERIFY2(copy.ended == CopyOutcome::Ended::Well, copy.told.constData());
CopyOutcome
inACopy(const std::function<QByteArray(const std::function<void(const QByteArray &why)> &untried)>
                &part);
