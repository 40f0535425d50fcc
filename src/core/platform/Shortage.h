#pragma once

// Whether an error of one of the system's calls says only that the system had nothing to spare at
// that moment: no descriptor for the process (EMFILE) or for the system (ENFILE), no memory
// (ENOMEM) or buffer (ENOBUFS), no process or thread (EAGAIN), or a program that cannot be run
// while it is being replaced (ETXTBSY). Such a failure says nothing of the file or the program the
// call was about: nothing is remembered of it, and the call is made again later.
bool isShortage(int error);
