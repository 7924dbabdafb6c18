#pragma once
// What the radio page and its station rows show for a radio state, without widgets: which
// content view, the list's order with the warmed stations first, the mode tabs, a row's second
// line and state mark, the details split, the heart's colour, the tap guard after a hold, the
// slide between positions and the live numbers line.

#include "app/features/radio/presentation/providers/radio_startup_progress_provider.h"
#include "app/features/radio/presentation/providers/radio_state.h"

#include <QColor>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <optional>

namespace torvelina {

// One list item: an 86-pixel row and a 1-pixel divider. The alphabet jump counts on it.
inline constexpr int kRadioRowHeight = 86;
inline constexpr int kRadioRowPitch = 87;

enum class RadioContentView { loading, error, empty, list };
// Loading and error only while nothing is listed; `displayedEmpty` is about the ordered list.
RadioContentView radioContentView(const radio::RadioState& state, bool displayedEmpty);

// In the favourites, the stations of the warmed snapshot first; each group keeps its order.
QList<radio::RadioStation> radioWarmedFirst(const QList<radio::RadioStation>& stations, radio::RadioMode mode,
                                            const QSet<QString>& warmedSnapshot);

// The four tabs, left to right.
inline constexpr std::array<radio::RadioMode, 4> kRadioPageTabs{radio::RadioMode::russia, radio::RadioMode::world,
                                                                 radio::RadioMode::hiRes, radio::RadioMode::favorites};
// No tab is selected while the single-artist radio is.
bool radioModeTabSelected(radio::RadioMode tab, const radio::RadioState& state);
// The chip that lights up: the artist genre inside the single-artist radio, else the genre.
radio::RadioGenre radioHighlightedGenre(const radio::RadioState& state);

enum class RadioRowSecondLine { fallbackNote, liveNumbers, details, none };
RadioRowSecondLine radioRowSecondLine(bool current, bool fallback, bool bufferBar, bool detailsExist);

enum class RadioRowStateMark { bufferBar, pending, playing, none };
RadioRowStateMark radioRowStateMark(bool bufferBar, bool pending, bool current);

struct RadioStationDetails {
    QString country;
    QString codecPart;  // drawn apart (in a gradient for a lossless codec)
    QString rest;
    bool exists() const { return !country.isEmpty() || !codecPart.isEmpty() || !rest.isEmpty(); }
    bool operator==(const RadioStationDetails&) const = default;
};
RadioStationDetails radioStationDetails(const radio::RadioStation& station);

// Green when warmed, red for a favourite, else `muted`; while held, blended toward the colour the
// hold leads to.
QColor radioHeartColor(bool favourite, bool warmed, const QColor& muted, double holdProgress);

// The click that ends a completed hold must not play the station.
inline constexpr std::chrono::milliseconds kRadioTapGuard{700};
bool radioTapGuarded(std::optional<std::chrono::steady_clock::time_point> lastWarmupToggleAt,
                     std::chrono::steady_clock::time_point now);

// A row that changed place starts this far below (positive) or above its new place, at most
// six positions' worth.
inline constexpr std::chrono::milliseconds kRadioSlideDuration{220};
double radioSlideStartOffset(int oldIndex, int newIndex);
// The offset `t` (0 to 1) into the slide.
double radioSlideOffsetAt(double startOffset, double t);

// "receiving …", "weight ~…" (when measured) and the reserve.
QStringList radioLiveNumbersParts(const radio::RadioLiveNumbers& numbers);
QString radioLiveNumbersLine(const radio::RadioLiveNumbers& numbers);

}  // namespace torvelina
