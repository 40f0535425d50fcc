#pragma once

#include "core/platform/FileCalls.h"

// What happened to one open file since it has been watched, as the system reports it: from the
// watch on, a write to it, a change of its times, mode or links, a close after writing, a rename
// or the removal of it never goes unseen, whatever the file system keeps of times. Writes
// through a mapping of the file, and writes from another machine to a network volume, are not
// reported by the system. The watch goes on after the file's last name is removed, for as long
// as it is held open.
class ChangeWatch
{
public:
    struct Seen
    {
        int moves = 0;        // renames of the file
        int attributes = 0;   // changes of its times, mode, owner or links
        bool written = false; // a write or truncation, or a close after writing
        bool lost = false;    // the watch ended, or the system dropped what it had to say

        bool any() const { return moves > 0 || attributes > 0 || written || lost; }
    };

    // Watches the file open at fd.
    explicit ChangeWatch(int fd);

    bool isSet() const { return m_set; }

    // What was reported since the watch was made or last asked. The system reports a change
    // before the call that made it returns.
    Seen take();

private:
    FileCalls::Fd m_inotify;
    bool m_set = false;
};
