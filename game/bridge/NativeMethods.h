// The calls the host makes into the game (the activity's native methods), as
// plain functions. The host must call them on the main thread; the JNI glue
// and the desktop host forward to these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

void doneGooPlayMessage(const std::int8_t* bytes, std::size_t length);
void doneCountryCode(int code);
void doneLangageCode(int code);
void doneVerCode(const std::string& version);
void doneGooPlayEnemyName(const std::string& name);
void doneGooPlayEnemyNation(const std::string& nation);
void doneGooPlayNation(const std::string& nation);
// The seed both devices of a match draw its four pictures and their patches from; sent just before 's'.
void doneGooPlayMatchSeed(std::uint32_t seed);
