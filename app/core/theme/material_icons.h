/*
 * Describes an icon as a ligature name plus the font style to draw it with, and offers a table of
 * ready-made constants for the interface. A caller passes one of these small values to the drawing
 * class, which picks the font by style and draws the name as text. The values hold no font or
 * picture themselves, so they can be copied freely and exist before the fonts are loaded. Drawing
 * needs no loading call beforehand, since the first query or paint loads the fonts.
 */
#pragma once
// The desktop's icons: the outlined and rounded Material Icons fonts that scripts/setup installs
// beside the text fonts, drawn by ligature name ("library_music" in the outlined font, "tune" in
// the rounded one). Without the fonts an icon draws as a plain ring, so every control still shows.

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace torvelina {

// A plain aggregate: the constants below fill it by position, name first and style second, so
// reordering the fields would break them. The name is a borrowed pointer, not a copy, and must
// outlive the icon; string literals do, while the buffer of a temporary string would not.
struct MaterialIcon {
    // The style chooses the font file, not a variant of the name. The same name can therefore be
    // drawn in either style, as "album" is below.
    enum class Style { outlined, round };
    // Must be a non-null, zero-terminated Latin-1 string, since both the comparison and the
    // painting read it as one.
    const char* name;
    Style style;
    // Compares the text of the names, not the pointers, because equal literals in different
    // translation units may have different addresses. The style counts too: "folder_open" in the
    // round font and "folder_open" in the outlined font are two different icons.
    bool operator==(const MaterialIcon& other) const {
        return style == other.style && QLatin1String(name) == QLatin1String(other.name);
    }
};

namespace icons {
// The quoted text is what gets drawn, so it has to match a ligature of the chosen font exactly,
// underscores included. A misspelled name still compiles and is not caught by available(), which
// only asks about the font. Being inline constexpr, each constant is one object shared by every
// source file that includes this header.
inline constexpr MaterialIcon libraryMusicOutlined{"library_music", MaterialIcon::Style::outlined};
// Here "outline" belongs to the ligature name, while the font is still the round one. Changing the
// style to match the word would draw from the other font.
inline constexpr MaterialIcon playCircleOutlineRounded{"play_circle_outline", MaterialIcon::Style::round};
inline constexpr MaterialIcon radioOutlined{"radio", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon tuneRounded{"tune", MaterialIcon::Style::round};
inline constexpr MaterialIcon alarmRounded{"alarm", MaterialIcon::Style::round};
inline constexpr MaterialIcon bedtimeOutlined{"bedtime", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon scheduleRounded{"schedule", MaterialIcon::Style::round};
inline constexpr MaterialIcon infoOutlineRounded{"info_outline", MaterialIcon::Style::round};
inline constexpr MaterialIcon settingsOutlined{"settings", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon fullscreenRounded{"fullscreen", MaterialIcon::Style::round};
inline constexpr MaterialIcon fullscreenExitRounded{"fullscreen_exit", MaterialIcon::Style::round};
inline constexpr MaterialIcon skipPreviousRounded{"skip_previous", MaterialIcon::Style::round};
inline constexpr MaterialIcon skipNextRounded{"skip_next", MaterialIcon::Style::round};
inline constexpr MaterialIcon playArrowRounded{"play_arrow", MaterialIcon::Style::round};
inline constexpr MaterialIcon pauseRounded{"pause", MaterialIcon::Style::round};
inline constexpr MaterialIcon volumeOffRounded{"volume_off", MaterialIcon::Style::round};
inline constexpr MaterialIcon volumeDownRounded{"volume_down", MaterialIcon::Style::round};
inline constexpr MaterialIcon volumeUpRounded{"volume_up", MaterialIcon::Style::round};
inline constexpr MaterialIcon musicNoteRounded{"music_note", MaterialIcon::Style::round};
inline constexpr MaterialIcon albumRounded{"album", MaterialIcon::Style::round};
inline constexpr MaterialIcon expandLessRounded{"expand_less", MaterialIcon::Style::round};
inline constexpr MaterialIcon expandMoreRounded{"expand_more", MaterialIcon::Style::round};
inline constexpr MaterialIcon equalizerRounded{"equalizer", MaterialIcon::Style::round};
inline constexpr MaterialIcon closeRounded{"close", MaterialIcon::Style::round};
inline constexpr MaterialIcon errorOutlineRounded{"error_outline", MaterialIcon::Style::round};
inline constexpr MaterialIcon nightsStayOutlined{"nights_stay", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon hourglassBottomRounded{"hourglass_bottom", MaterialIcon::Style::round};
inline constexpr MaterialIcon addRounded{"add", MaterialIcon::Style::round};
inline constexpr MaterialIcon speedRounded{"speed", MaterialIcon::Style::round};
inline constexpr MaterialIcon searchRounded{"search", MaterialIcon::Style::round};
inline constexpr MaterialIcon stopRounded{"stop", MaterialIcon::Style::round};
inline constexpr MaterialIcon restartAltRounded{"restart_alt", MaterialIcon::Style::round};
inline constexpr MaterialIcon boltRounded{"bolt", MaterialIcon::Style::round};
inline constexpr MaterialIcon insightsRounded{"insights", MaterialIcon::Style::round};
inline constexpr MaterialIcon favoriteRounded{"favorite", MaterialIcon::Style::round};
inline constexpr MaterialIcon favoriteBorderRounded{"favorite_border", MaterialIcon::Style::round};
inline constexpr MaterialIcon playlistRemoveRounded{"playlist_remove", MaterialIcon::Style::round};
inline constexpr MaterialIcon visibilityOffOutlined{"visibility_off", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon deleteOutlineRounded{"delete_outline", MaterialIcon::Style::round};
inline constexpr MaterialIcon alarmOnRounded{"alarm_on", MaterialIcon::Style::round};
inline constexpr MaterialIcon alarmOffRounded{"alarm_off", MaterialIcon::Style::round};
inline constexpr MaterialIcon medicationRounded{"medication", MaterialIcon::Style::round};
inline constexpr MaterialIcon notificationsRounded{"notifications", MaterialIcon::Style::round};
inline constexpr MaterialIcon notificationsActiveRounded{"notifications_active", MaterialIcon::Style::round};
inline constexpr MaterialIcon addCircleRounded{"add_circle", MaterialIcon::Style::round};
inline constexpr MaterialIcon arrowBackRounded{"arrow_back", MaterialIcon::Style::round};
inline constexpr MaterialIcon folderOpenRounded{"folder_open", MaterialIcon::Style::round};
inline constexpr MaterialIcon chevronRightRounded{"chevron_right", MaterialIcon::Style::round};
inline constexpr MaterialIcon checkRounded{"check", MaterialIcon::Style::round};
inline constexpr MaterialIcon folderOutlined{"folder", MaterialIcon::Style::outlined};
// Shares its ligature name with folderOpenRounded, so only the style tells the two apart. Code
// that keys icons by name alone would mix them up.
inline constexpr MaterialIcon folderOpenOutlined{"folder_open", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon createNewFolderOutlined{"create_new_folder", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon audioFileOutlined{"audio_file", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon playlistAddRounded{"playlist_add", MaterialIcon::Style::round};
inline constexpr MaterialIcon publicRounded{"public", MaterialIcon::Style::round};
inline constexpr MaterialIcon addLinkRounded{"add_link", MaterialIcon::Style::round};
inline constexpr MaterialIcon cleaningServicesOutlined{"cleaning_services", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon refreshRounded{"refresh", MaterialIcon::Style::round};
inline constexpr MaterialIcon arrowDropDownRounded{"arrow_drop_down", MaterialIcon::Style::round};
// The outlined counterpart of albumRounded, with the same ligature name and a different font.
inline constexpr MaterialIcon albumOutlined{"album", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon checkCircleRounded{"check_circle", MaterialIcon::Style::round};
inline constexpr MaterialIcon peopleOutlined{"people", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon queueMusicRounded{"queue_music", MaterialIcon::Style::round};
inline constexpr MaterialIcon cloudOutlined{"cloud", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon dragHandleRounded{"drag_handle", MaterialIcon::Style::round};
inline constexpr MaterialIcon musicOffRounded{"music_off", MaterialIcon::Style::round};
inline constexpr MaterialIcon restoreRounded{"restore", MaterialIcon::Style::round};
inline constexpr MaterialIcon autoAwesomeRounded{"auto_awesome", MaterialIcon::Style::round};
inline constexpr MaterialIcon forumOutlined{"forum", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon chatBubbleOutlined{"chat_bubble_outline", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon groupsOutlined{"groups", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon pauseCircleOutlineRounded{"pause_circle_outline", MaterialIcon::Style::round};
inline constexpr MaterialIcon myLocationRounded{"my_location", MaterialIcon::Style::round};
inline constexpr MaterialIcon historyRounded{"history", MaterialIcon::Style::round};
// Differs from infoOutlineRounded in both parts: the name is "info" rather than "info_outline",
// and the font is the outlined one.
inline constexpr MaterialIcon infoOutlined{"info", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon skipNextOutlined{"queue_play_next", MaterialIcon::Style::round};
inline constexpr MaterialIcon addToQueueRounded{"add_to_queue", MaterialIcon::Style::round};
inline constexpr MaterialIcon editRounded{"edit", MaterialIcon::Style::round};
}  // namespace icons

// The drawing side of the icons, made of static functions over font families held in the source
// file. Painting needs no check of available() first, because it falls back to the ring itself;
// code that uses font() directly has to check, as it gets no such fallback. A missing font is not
// looked for again during the process, so installing it takes effect at the next start.
class MaterialIcons {
public:
    // There is no per-object state, so creating an instance is ruled out.
    MaterialIcons() = delete;

    // Loads both fonts once per process; whether the icon's font is there.
    static bool available(MaterialIcon::Style style);
    // The font that draws icons of `style` at `pixelSize`.
    static QFont font(MaterialIcon::Style style, int pixelSize);
    // Draws the icon centred in `box`, as large as its shorter side.
    static void paint(QPainter& painter, MaterialIcon icon, const QRectF& box, const QColor& color);
    // The icon as a picture for buttons, `size` logical pixels at `devicePixelRatio`.
    static QPixmap pixmap(MaterialIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);
};

}  // namespace torvelina
