// The player page's controls: the transport row, the title block, both sliders and the artwork.

#include "app/core/widgets/torvelina_slider.h"
#include "app/features/player/presentation/widgets/album_art_widget.h"
#include "app/features/player/presentation/widgets/animated_play_button.h"
#include "app/features/player/presentation/widgets/gear_widget.h"
#include "app/features/player/presentation/widgets/player_controls.h"
#include "app/features/player/presentation/widgets/player_icons.h"
#include "app/features/player/presentation/widgets/progress_slider.h"
#include "app/features/player/presentation/widgets/small_toggle.h"
#include "app/features/player/presentation/widgets/track_info.h"
#include "app/features/player/presentation/widgets/volume_overlay.h"
#include "app/features/player/presentation/widgets/volume_slider.h"
#include "app/shared/widgets/icon_button.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace torvelina::player {
namespace {

using namespace std::chrono_literals;

TEST(PlayerControlsTest, TheBurstFollowsARisingPlayStateOnly) {
    QWidget host;
    PlayerControls controls(&host, &host);
    PlayerControls::Inputs inputs;
    inputs.isPlaying = true;  // the first state is where it starts, not a change
    controls.setInputs(inputs);
    AnimatedPlayButton* play = controls.playButton();
    EXPECT_EQ(play->burstsStarted(), 0);
    // Stopping is a change as well, but only the step from not playing to playing may start a
    // burst.
    inputs.isPlaying = false;
    controls.setInputs(inputs);
    EXPECT_EQ(play->burstsStarted(), 0);
    inputs.isPlaying = true;  // started from anywhere: the library, the keyboard
    controls.setInputs(inputs);
    EXPECT_EQ(play->burstsStarted(), 1);
    // The progress has a value only while a burst is running, so this shows that it has really
    // begun.
    EXPECT_TRUE(play->burstProgress());
    controls.setInputs(inputs);  // still playing
    EXPECT_EQ(play->burstsStarted(), 1);
}

TEST(PlayerControlsTest, AnUnusablePreviousTurnsAndCallsNothing) {
    QWidget host;
    PlayerControls controls(&host, &host);
    int previous = 0, next = 0;
    // hasPrevious keeps its default while onPrevious is set. A missing callback therefore cannot
    // be the reason that nothing is called.
    PlayerControls::Inputs inputs;
    inputs.hasNext = true;
    inputs.onPrevious = [&] { ++previous; };
    inputs.onNext = [&] { ++next; };
    controls.setInputs(inputs);
    QTest::mouseClick(controls.previousButton(), Qt::LeftButton);
    EXPECT_EQ(previous, 0);
    // The button still answers the press with its turn, although the action behind it is held
    // back.
    EXPECT_TRUE(controls.previousButton()->turning());
    QTest::mouseClick(controls.nextButton(), Qt::LeftButton);
    EXPECT_EQ(next, 1);
    EXPECT_TRUE(controls.nextButton()->turning());

    inputs.ring = playback::PlayerButtonRing::none;  // bare icons still react
    controls.setInputs(inputs);
    QTest::mouseClick(controls.nextButton(), Qt::LeftButton);
    // The second click counts as before; the ring is decoration and has no say in whether the
    // action runs.
    EXPECT_EQ(next, 2);
}

TEST(PlayerControlsTest, RepeatOneShowsItsIconAndTheLookFollowsTheLoopSwitch) {
    QWidget host;
    PlayerControls controls(&host, &host);
    struct Case {
        playback::PlayerLoopMode mode;
        bool enabled;
        MaterialIcon icon;
    };
    // Icon and look come from different inputs. The first case separates them: mode one with the
    // loop switched off keeps the repeat-one icon but is not active.
    for (const Case& c : std::vector<Case>{{playback::PlayerLoopMode::one, false, repeatOneIcon},
                                           {playback::PlayerLoopMode::one, true, repeatOneIcon},
                                           {playback::PlayerLoopMode::all, true, repeatIcon},
                                           {playback::PlayerLoopMode::off, false, repeatIcon}}) {
        PlayerControls::Inputs inputs;
        inputs.loopMode = c.mode;
        inputs.isLoopEnabled = c.enabled;
        controls.setInputs(inputs);
        EXPECT_EQ(controls.loopToggle()->materialIcon(), c.icon);
        EXPECT_EQ(controls.loopToggle()->active(), c.enabled);
    }
}

TEST(GearWidgetTest, RingsArePaintedInTheirColour) {
    for (const QImage& ring :
         {GearWidget::paintedGear(Qt::red, 64, 2), GearWidget::paintedVinyl(Qt::red, 64, 1)}) {
        int painted = 0;
        for (int y = 0; y < ring.height(); ++y)
            for (int x = 0; x < ring.width(); ++x) {
                const QColor pixel = ring.pixelColor(x, y);
                // Transparent pixels are background and say nothing about the colour.
                if (pixel.alpha() == 0) continue;
                ++painted;
                // Pure red has no green in it, and half-transparent edge pixels must not bring any
                // in either.
                EXPECT_EQ(pixel.green(), 0);
            }
        // Guards against an empty picture, which would pass the colour check without a single
        // pixel being looked at.
        EXPECT_GT(painted, 300);
    }
}

// A track with title, artist and album all filled in, so each test can see which of them an
// override replaces.
playback::Track song() {
    playback::Track track;
    track.id = QStringLiteral("t1");
    track.title = QStringLiteral("Night Drive");
    track.artist = QStringLiteral("Ann");
    track.album = QStringLiteral("Roads");
    return track;
}

TEST(TrackInfoTest, OverridesReplaceTitleAndSubtitleByTheirRules) {
    TrackInfo info;
    // Inputs without a track give the empty state; the cases below reuse the same widget and must
    // leave that state.
    info.setInputs({});
    EXPECT_TRUE(info.showsEmptyState());

    struct Case {
        std::optional<QString> title, subtitle;
        bool showAlbum;
        QString shownTitle, shownSubtitle, shownAlbum;
    };
    // A blank title override is ignored, since a track needs some name, while a blank subtitle
    // override is honoured and hides the artist. Only nullopt keeps the artist. Both texts lose
    // the spaces around them.
    for (const Case& c :
         std::vector<Case>{{std::nullopt, std::nullopt, true, "Night Drive", "Ann", "Roads"},
                           {QStringLiteral("  "), std::nullopt, true, "Night Drive", "Ann", "Roads"},
                           {QStringLiteral(" Radio One "), QStringLiteral(""), false, "Radio One", "", ""},
                           {QStringLiteral("Radio One"), QStringLiteral(" Song - Singer "), false,
                            "Radio One", "Song - Singer", ""}}) {
        TrackInfo::Inputs inputs;
        inputs.track = song();
        inputs.titleOverride = c.title;
        inputs.subtitleOverride = c.subtitle;
        inputs.showAlbum = c.showAlbum;
        info.setInputs(inputs);
        EXPECT_FALSE(info.showsEmptyState());
        EXPECT_EQ(info.shownTitle(), c.shownTitle);
        EXPECT_EQ(info.shownSubtitle(), c.shownSubtitle);
        EXPECT_EQ(info.shownAlbum(), c.shownAlbum);
    }
}

TEST(TrackInfoTest, TheAlbumIsALinkOnlyWithAnAction) {
    TrackInfo info;
    int opened = 0;
    // The action alone turns the album into a link and gives it a tooltip.
    info.setInputs({.track = song(), .onOpenAlbum = [&] { ++opened; }});
    // The label needs a size and a shown parent before a click at a point inside it means
    // anything.
    info.resize(400, 80);
    info.show();
    EXPECT_TRUE(info.albumIsLink());
    EXPECT_FALSE(info.albumLink()->toolTip().isEmpty());
    QTest::mouseClick(info.albumLink(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(opened, 1);
    // The same track without the action: the album is still shown and its tooltip is now just the
    // name. The click below must leave the count at 1.
    info.setInputs({.track = song()});
    EXPECT_FALSE(info.albumIsLink());
    EXPECT_EQ(info.albumLink()->toolTip(), QStringLiteral("Roads"));
    QTest::mouseClick(info.albumLink(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(opened, 1);
}

TEST(TrackInfoTest, ALongTitleIsCutToItsLines) {
    QFont font;
    // A size in pixels, not points, keeps the text width independent of the screen's resolution.
    font.setPixelSize(16);
    const QString title = QStringLiteral("A very long title that goes on and on past the width of the block");
    // 120 pixels are far too few for this title, so one line has to end in an ellipsis.
    const QString one = elideToLines(title, font, 120, 1);
    EXPECT_FALSE(one.contains(QLatin1Char('\n')));
    EXPECT_TRUE(one.endsWith(QStringLiteral("\u2026")));
    const QString two = elideToLines(title, font, 120, 2);
    // Two lines come back as one string with a single line break between them.
    EXPECT_EQ(two.count(QLatin1Char('\n')), 1);
}

// What the slider does on a movement and on a release; copied first, as the slider does, since
// the owner hands the slider new parameters from inside them.
void moveThumb(TorvelinaSlider* slider, double value) {
    auto changed = slider->params().onChanged;
    changed(value);
}
// A release is a last movement followed by the end callback. The end callback is fetched only
// after the movement, because the owner may have handed over new parameters during it.
void releaseThumb(TorvelinaSlider* slider, double value) {
    moveThumb(slider, value);
    auto end = slider->params().onChangeEnd;
    end(value);
}

// A clock that stands still until a test moves it. The function it hands out reads now through
// this object, so the clock must outlive the slider that uses it; in the test it is declared
// first.
struct FakeClock {
    HoldClock::time_point now{};
    auto function() {
        return [this] { return now; };
    }
};

TEST(ProgressSliderTest, AReleaseSeeksAndHoldsUntilThePlayerCatchesUp) {
    FakeClock clock;
    ProgressSlider slider;
    slider.setClock(clock.function());
    std::vector<std::chrono::milliseconds> seeks;
    // Kept as a variable because the test plays the owner: it changes one field and passes the
    // whole set again, as in report below.
    ProgressSlider::Inputs inputs{.position = 30s, .duration = 240s};
    inputs.seek = [&](std::chrono::milliseconds to) { seeks.push_back(to); };
    slider.setInputs(inputs);
    EXPECT_EQ(slider.elapsedText(), QStringLiteral("0:30"));
    EXPECT_EQ(slider.totalText(), QStringLiteral("4:00"));

    moveThumb(slider.slider(), 90'000);  // moving: shown, not sent
    EXPECT_EQ(slider.elapsedText(), QStringLiteral("1:30"));
    EXPECT_TRUE(seeks.empty());
    releaseThumb(slider.slider(), 120'000);
    // Exactly one seek, from the release; the two movements have sent nothing.
    ASSERT_EQ(seeks, std::vector<std::chrono::milliseconds>{120s});

    // Plays the part of the player reporting a position and returns what the user would then read.
    const auto report = [&](std::chrono::milliseconds position) {
        inputs.position = position;
        slider.setInputs(inputs);
        return slider.elapsedText();
    };
    clock.now += 500ms;
    // The player still reports the old place half a second after the release; showing it would
    // make the thumb jump back.
    EXPECT_EQ(report(30s), QStringLiteral("2:00"));
    // 1.3 seconds from the target is not close enough, so the label stays at 2:00.
    EXPECT_EQ(report(118'700ms), QStringLiteral("2:00"));
    // One second from the target ends the hold and the player's own position is shown.
    EXPECT_EQ(report(119s), QStringLiteral("1:59"));
    // The same report that was hidden before is now shown, as the hold does not come back by
    // itself.
    EXPECT_EQ(report(30s), QStringLiteral("0:30"));

    // Starts a new hold, this time to see it run out without the player ever coming close.
    releaseThumb(slider.slider(), 120'000);
    clock.now += 2s;  // the deadline
    EXPECT_EQ(report(31s), QStringLiteral("0:31"));

    // Without a duration the slider gets a range up to 1.0, so it never has an empty one, and its
    // value is 0 although the position is 31 seconds. The request for the remaining time does not
    // produce a countdown.
    inputs.duration = 0s;
    inputs.showRemaining = true;
    slider.setInputs(inputs);
    EXPECT_EQ(slider.totalText(), QStringLiteral("0:00"));
    EXPECT_EQ(slider.slider()->params().max, 1.0);
    EXPECT_EQ(slider.slider()->params().value, 0.0);
}

TEST(VolumeSliderTest, TheButtonMutesAndRestoresAndCommitOnReleaseCallsOnce) {
    VolumeSlider slider;
    std::vector<double> changes;
    // A click while the volume is above zero asks for 0. The slider only asks; the volume it works
    // from is what the owner passes in.
    slider.setInputs({.volume = 0.4, .onChanged = [&](double v) { changes.push_back(v); }});
    QTest::mouseClick(slider.muteButton(), Qt::LeftButton);
    // Plays the owner's answer to muting. At volume 0 the next click asks for 0.7, as the expected
    // list shows.
    slider.setInputs({.volume = 0.0, .onChanged = [&](double v) { changes.push_back(v); }});
    QTest::mouseClick(slider.muteButton(), Qt::LeftButton);
    EXPECT_EQ(changes, (std::vector<double>{0.0, 0.7}));

    changes.clear();
    slider.setInputs(
        {.volume = 0.2, .onChanged = [&](double v) { changes.push_back(v); }, .commitOnRelease = true});
    // With commitOnRelease these movements are kept from the owner.
    for (double v : {0.3, 0.5}) moveThumb(slider.slider(), v);
    EXPECT_TRUE(changes.empty());
    // releaseThumb also moves the thumb to 0.8 first, yet the owner hears of it once, at the end.
    releaseThumb(slider.slider(), 0.8);
    EXPECT_EQ(changes, std::vector<double>{0.8});
    // The owner still says 0.2, but the released value is held on screen until it catches up.
    EXPECT_EQ(slider.percentText(), QStringLiteral("80%"));

    changes.clear();
    slider.setInputs({.volume = 0.2, .onChanged = [&](double v) { changes.push_back(v); }});
    // Without commitOnRelease each movement is passed on at once.
    for (double v : {0.3, 0.5}) moveThumb(slider.slider(), v);
    EXPECT_EQ(changes, (std::vector<double>{0.3, 0.5}));
}

TEST(AlbumArtTest, TheSquareFitsTheSpaceItIsGiven) {
    EXPECT_EQ(AlbumArtWidget::sideFor({1200, 800}, std::nullopt, std::nullopt), 584);
    // Both limits are given here, and the smaller one, 300, sets the side.
    EXPECT_EQ(AlbumArtWidget::sideFor({1200, 800}, 400, 300), 300);
    // The width is the tighter measure: the side is 16 less than 500.
    EXPECT_EQ(AlbumArtWidget::sideFor({500, 900}, std::nullopt, std::nullopt), 484);
    // A limit of 0 still gives a side of 1, so the square is never empty.
    EXPECT_EQ(AlbumArtWidget::sideFor({10, 10}, 10, 0), 1);
}

TEST(AlbumArtTest, OnlyFastFlingsChangeTheTrack) {
    struct Case {
        double velocity;
        int direction;
    };
    // A fling must be faster than 300: exactly 300 does nothing and 301 does. The sign of the
    // velocity becomes the direction.
    for (const Case& c : std::vector<Case>{{250, 0}, {-250, 0}, {300, 0}, {301, 1}, {-301, -1}})
        EXPECT_EQ(AlbumArtWidget::flingDirection(c.velocity), c.direction) << c.velocity;
}

TEST(AlbumArtTest, ANewIdentityCrossFadesAndAStationShowsTheRadar) {
    QTemporaryDir dir;
    const QString cover = dir.filePath(QStringLiteral("cover.png"));
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Asserted because the later wait for a decoded picture could only run into its time limit
    // without the file.
    ASSERT_TRUE(image.save(cover));
    // Nothing to show, or a path to a file that does not exist, calls for the catalogue. A web
    // address does not, and neither does a file that is there.
    EXPECT_TRUE(AlbumArtWidget::needsCatalogRoad(std::nullopt));
    EXPECT_TRUE(AlbumArtWidget::needsCatalogRoad(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_FALSE(AlbumArtWidget::needsCatalogRoad(QStringLiteral("https://example.org/a.jpg")));
    EXPECT_FALSE(AlbumArtWidget::needsCatalogRoad(cover));

    AlbumArtWidget art;
    art.resize(400, 300);
    art.show();
    art.setInputs({.artPath = cover});
    // The first picture already counts as a change of identity, so the count starts at 1.
    EXPECT_EQ(art.crossFadesStarted(), 1);
    art.setInputs({.artPath = cover});  // the same picture: no fade
    EXPECT_EQ(art.crossFadesStarted(), 1);
    // The picture is not expected to be there right after setInputs; the wait keeps events running
    // and gives up after ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !art.picture().isNull(); }, 10000));
    // Decoded for the square shown, not at the file's size.
    EXPECT_LE(std::min(art.picture().width(), art.picture().height()), 300 * art.devicePixelRatioF() + 1);

    // Going from a cover to a station is another identity, hence the second fade, and the radar
    // starts to sweep.
    art.setInputs({.radio = true});
    EXPECT_EQ(art.crossFadesStarted(), 2);
    EXPECT_TRUE(art.sweeping());
    // Quiet stops the movement while the station itself stays the same.
    art.setInputs({.radio = true, .quiet = true});
    EXPECT_FALSE(art.sweeping());
}

TEST(VolumeOverlayTest, ShowsTheNearestWholePercent) {
    VolumeOverlay overlay;
    overlay.setVolume(0.456, Qt::yellow);
    // 45.6 percent is rounded, not cut.
    EXPECT_EQ(overlay.percentText(), QStringLiteral("46%"));
    overlay.setVolume(1.2, Qt::yellow);
    // Values above full volume are shown as 100%.
    EXPECT_EQ(overlay.percentText(), QStringLiteral("100%"));
    // Only zero gets the crossed-out icon here; the step from the quiet icon to the loud one lies
    // at 0.5, which already counts as loud.
    EXPECT_EQ(volumeIconFor(0), torvelina::icons::volumeOffRounded);
    EXPECT_EQ(volumeIconFor(0.49), torvelina::icons::volumeDownRounded);
    EXPECT_EQ(volumeIconFor(0.5), torvelina::icons::volumeUpRounded);
}

}  // namespace
}  // namespace torvelina::player
