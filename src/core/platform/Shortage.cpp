/*
 * Tells a passing shortage of resources from other system errors.
 */
#include "core/platform/Shortage.h"

#include <cerrno>

bool isShortage(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == ENOBUFS ||
           error == EAGAIN || error == ETXTBSY;
}
