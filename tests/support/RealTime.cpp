/*
 * Steps the Director on the calling thread in real time; the condition is tested before each
 * frame, so one that already holds runs no frame.
 */
#include "tests/support/RealTime.h"

#include "engine/core/Director.h"

#include <chrono>
#include <thread>

bool pumpUntil(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        engine::Director::getInstance()->advance(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

void pumpFor(double seconds) {
    // A condition that never holds turns the time limit into the running time.
    pumpUntil([] { return false; }, seconds);
}
