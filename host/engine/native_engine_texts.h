/*
 * Keeps failure messages as constants that all including sources share. A text that ends in a
 * colon and a space is a prefix and needs a detail after it; the others are complete sentences or
 * phrases.
 */
#pragma once
// The engine's own failure texts. English texts describe a caller's programming error; Russian
// texts are shown to the listener.

namespace torvelina::engine::texts {

inline constexpr const char* kLocalPathEmpty = "The local audio path is empty.";
inline constexpr const char* kStationUrlEmpty = "Адрес станции пуст.";
inline constexpr const char* kStationUrlNotUtf8 = "Адрес станции не переводится в UTF-8.";
inline constexpr const char* kNothingLoaded = "No native local file is loaded.";
inline constexpr const char* kStationConnecting = "Эфир ещё подключается.";
// A prefix: the constants are plain pointers, so one operand of the joining `+` has to be a
// std::string.
inline constexpr const char* kSharedStartFailed = "ALSA start failed: ";
inline constexpr const char* kSharedPauseFailed = "ALSA pause failed: ";
inline constexpr const char* kExclusiveStartFailed = "Битовый вывод не запустился: ";
inline constexpr const char* kExclusiveFailed = "Битовый вывод: ";
inline constexpr const char* kLiveNotSeekable = "Эфир не перематывается: у прямого потока нет начала.";
inline constexpr const char* kSeekBeforeLoad = "Cannot seek before a native local file is loaded.";
// The square brackets mean that both 0 and 1 are allowed; the text has to change together with the
// limits it quotes.
inline constexpr const char* kVolumeOutOfRange = "Volume must be finite and inside [0, 1].";
inline constexpr const char* kBalanceOutOfRange = "Stereo balance must be finite and inside [-6, 6] dB.";
inline constexpr const char* kConfigureBeforeLoad =
    "Cannot configure DSP before a native local file is loaded.";
inline constexpr const char* kThreadStartFailed = "Native engine thread failed to start: ";
inline constexpr const char* kOutputDeviceLost = "Вывод звука прервался: устройство исчезло";
inline constexpr const char* kExclusiveStreamStopped = "Битовый вывод прервался: ";

}  // namespace torvelina::engine::texts
