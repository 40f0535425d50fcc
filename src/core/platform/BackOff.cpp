/*
 * Gives the current wait and doubles the next, capped: 100, 200, 400, 800, 1600, then 2000 each
 * time.
 */
#include "core/platform/BackOff.h"

#include <algorithm>

int BackOff::next()
{
    const int wait = m_ms;
    m_ms = std::min(2 * m_ms, MostMs);
    return wait;
}
