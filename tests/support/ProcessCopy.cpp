#include "support/ProcessCopy.h"

#include <cerrno>
#include <csignal>
#include <exception>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How the copy ends: the exit codes it tells its outcome by.
constexpr int kWell = 0;
constexpr int kWrong = 1;
constexpr int kUntried = 2;

} // namespace

CopyOutcome
inACopy(const std::function<QByteArray(const std::function<void(const QByteArray &why)> &untried)>
                &part)
{
    CopyOutcome outcome;
    int told[2];
    if (::pipe(told) != 0) {
        outcome.told = "no pipe to the copy";
        return outcome;
    }
    const pid_t copy = ::fork();
    if (copy < 0) {
        ::close(told[0]);
        ::close(told[1]);
        outcome.told = "no copy of the process";
        return outcome;
    }
    if (copy == 0) {
        // A crash ends the copy as it ends any process, told by how the copy ended: the test
        // library's own handler would report it on the output the copy shares with the test, as
        // a failure of the test's own.
        for (const int crash : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
            ::signal(crash, SIG_DFL);
        ::close(told[0]);
        const auto tell = [&told](const QByteArray &text, int code) {
            if (::write(told[1], text.constData(), size_t(text.size())) != text.size())
                ::_exit(3);
            ::_exit(code);
        };
        // An exception out of part ends the copy too, not the test's own run in it.
        try {
            const QByteArray wrong = part([&tell](const QByteArray &why) { tell(why, kUntried); });
            tell(wrong, wrong.isEmpty() ? kWell : kWrong);
        } catch (const std::exception &exception) {
            tell(QByteArray("an exception left the copy's part: ") + exception.what(), kWrong);
        }
    }
    ::close(told[1]);
    char piece[256];
    for (ssize_t got = 0; (got = ::read(told[0], piece, sizeof piece)) != 0;) {
        if (got > 0)
            outcome.told.append(piece, got);
        else if (errno != EINTR)
            break;
    }
    ::close(told[0]);
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(copy, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped != copy || !WIFEXITED(status)) {
        outcome.told += " (the copy did not end by itself)";
        return outcome;
    }
    switch (WEXITSTATUS(status)) {
    case kWell:
        outcome.ended = CopyOutcome::Ended::Well;
        break;
    case kUntried:
        outcome.ended = CopyOutcome::Ended::Untried;
        break;
    default:
        outcome.ended = CopyOutcome::Ended::Wrong;
    }
    return outcome;
}
