/*
 * Checks which part of a queue is kept around the current index and which addresses are taken for
 * HLS streams.
 */
#include "app/features/playback/domain/utils/queue_window.h"

#include <gtest/gtest.h>

namespace {

using namespace torvelina::playback;

TEST(QueueWindowTest, WindowsAroundTheIndex) {
    struct Case {
        int index, length, limit;
        QueueWindow expected;
    };
    // The end is exclusive. Index 50 of 200 keeps 12 items before it and runs to 83; near the
    // edges the window is cut, not shifted, so 199 gives 187..200. Index 500 counts as 199, and a
    // queue within the limit is kept whole.
    for (const Case& c :
         {Case{50, 200, 100, {38, 83}}, Case{3, 10, 10, {0, 10}}, Case{0, 0, 5, {0, 0}},
          Case{0, 200, 100, {0, 33}}, Case{199, 200, 100, {187, 200}}, Case{500, 200, 100, {187, 200}}}) {
        EXPECT_EQ(queueWindowFor(c.index, c.length, c.limit), c.expected) << c.index << " " << c.length;
    }
    EXPECT_EQ(QueueWindow({38, 83}).toString(), "QueueWindow(38..83)");
}

TEST(QueueWindowTest, LiveStreamingPlaylistAddresses) {
    struct Case {
        const char* uri;
        bool hls;
    };
    // Letter case does not matter, and an encoded query value counts too. A file merely named hls
    // does not.
    for (const Case& c :
         {Case{"https://a.example/live/STREAM.M3U8", true}, Case{"https://a.example/hls/x.aac", true},
          Case{"https://a.example/play?format=HLS", true}, Case{"https://a.example/p?Type=hls", true},
          Case{"https://a.example/p?src=x.m3u8%3Ftoken", true},
          Case{"https://a.example/song.mp3?format=mp3", false}, Case{"/music/hls.flac", false}}) {
        EXPECT_EQ(isHlsAudioStreamUri(QUrl(c.uri)), c.hls) << c.uri;
    }
}

}  // namespace
