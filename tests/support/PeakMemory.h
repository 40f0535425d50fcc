#pragma once

#include <QtGlobal>

// The process's peak resident memory (VmHWM), as the kernel counts it: a test resets the peak,
// does its work and reads how far the peak grew.
namespace PeakMemory {

// Makes the current resident memory the peak; false when the kernel does not let it.
bool reset();
// The peak in bytes since the last reset(); -1 when it cannot be read.
qint64 bytes();

} // namespace PeakMemory
