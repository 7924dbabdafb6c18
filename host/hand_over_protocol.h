#pragma once
// The wire form of the single-instance hand-over on the local socket, shaped after a tagged
// copy-data window message:
//   receiver -> sender on connect: "TRVA", uint32 LE title length, the window title (UTF-8)
//   sender -> receiver, per path:  uint32 LE tag, uint32 LE byte count, that many bytes
//                                  (the path as UTF-16LE with its terminating zero)
//   receiver -> sender:            one byte, the handler's answer (1 for a hand-over)

#include <cstdint>
#include <string>

namespace host::handover {

inline constexpr char kGreetingMagic[4] = {'T', 'R', 'V', 'A'};
inline constexpr std::uint32_t kMaxTitleBytes = 4096;
// A path is at most 32,767 UTF-16 units plus its terminating zero.
inline constexpr std::uint32_t kMaxDataBytes = (32767 + 1) * 2;

inline std::string socketPath(const std::string& runtimeDir, const std::string& readyEventName) {
    return runtimeDir + "/" + readyEventName + ".sock";
}
// Exists from the moment the first instance has started until it exits; the socket listening
// is the event being signalled.
inline std::string eventMarkerPath(const std::string& runtimeDir, const std::string& readyEventName) {
    return runtimeDir + "/" + readyEventName + ".event";
}

inline void putUint32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
inline std::uint32_t getUint32(const unsigned char* bytes) {
    return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16) |
           (std::uint32_t(bytes[3]) << 24);
}

}  // namespace host::handover
