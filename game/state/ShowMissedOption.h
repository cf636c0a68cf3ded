// The "Show missed" option: whether time over rings the differences the
// player did not find before the result. Kept in the settings store.
#pragma once

namespace showmissed {

// The settings-store key; absent means on.
inline constexpr const char* kKey = "SHOW_MISSED";

bool isOn();
// Stores the choice and writes the store at once, so it survives a crash.
void setOn(bool on);

} // namespace showmissed
