#pragma once

// The movie framework that playback and track counting stand on (Qt Multimedia with a
// usable backend).
namespace MovieFramework {

bool isInstalled();

// Test seam: pretend the framework is missing (or present again).
void setMissingForTest(bool missing);

} // namespace MovieFramework
