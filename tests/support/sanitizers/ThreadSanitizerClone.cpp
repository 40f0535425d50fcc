// Linked into every program of a ThreadSanitizer build, and only there (see the top
// CMakeLists.txt).
//
// Qt starts a program (QProcess) with clone(CLONE_VM | CLONE_VFORK): the child runs in the
// parent's memory, on the parent thread's stack and thread-local data, until it replaces itself
// with the program. GCC 12's ThreadSanitizer takes every clone() for a fork and does its
// after-fork work in the child; in a child that shares the parent's memory that work lands in
// the parent, which it marks as the copy of a process of several threads: the next thread the
// parent starts ends it ("starting new threads after multi-threaded fork"). Such a child is made
// here as a copy of the parent instead, which is what the sanitizer's fork handling expects; it
// replaces itself with the program all the same. Every other clone() goes to the sanitizer
// unchanged (threads are started with clone3() and never come here).

#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" {

// ThreadSanitizer's own clone(), which this one stands in front of.
int __interceptor_clone(int (*function)(void *),
                        void *stack,
                        int flags,
                        void *argument,
                        pid_t *parentTid,
                        void *tls,
                        pid_t *childTid);

int clone(int (*function)(void *), void *stack, int flags, void *argument, ...)
{
    va_list rest;
    va_start(rest, argument);
    pid_t *const parentTid = va_arg(rest, pid_t *);
    void *const tls = va_arg(rest, void *);
    pid_t *const childTid = va_arg(rest, pid_t *);
    va_end(rest);
    constexpr int sharedUntilExec = CLONE_VM | CLONE_VFORK;
    if ((flags & sharedUntilExec) == sharedUntilExec)
        flags &= ~sharedUntilExec;
    return __interceptor_clone(function, stack, flags, argument, parentTid, tls, childTid);
}

} // extern "C"
