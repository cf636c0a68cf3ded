// The broker's own notices of clients that leave: mosquitto publishes its log
// lines on $SYS/broker/log/N when configured to, and only matchd may read
// them. A clean disconnect without "bye" sends no will; these lines are how
// matchd still learns of it. The one place that knows the broker's wording.
#pragma once

#include <string>

namespace match {

constexpr const char* kBrokerNoticeTopic = "$SYS/broker/log/N";

// The client id whose connection a notice says has ended, or empty when the
// notice says something else (or names no client id of ours).
std::string clientOfLeaveNotice(const std::string& notice);

} // namespace match
