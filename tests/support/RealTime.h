// For tests whose answers come from real processes: frames run at about 60 a
// second on the Director (which runs what other threads posted) until a
// condition holds.
#pragma once

#include <functional>

// True as soon as done() holds; false after seconds of real time (a guard against a hang).
bool pumpUntil(const std::function<bool()>& done, double seconds = 15);
// Runs frames for seconds of real time.
void pumpFor(double seconds);
