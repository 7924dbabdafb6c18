/*
 * Checks how a cover picture is pulled out of audio files with as few reads as expected. Small
 * helpers build whole files in memory, and a table of cases sends each one through
 * readEmbeddedPicture, comparing both the picture bytes and the exact number of reads. Further
 * tests call the ID3 picture parser, the image signature check, the extension list and the
 * file-backed source directly. The table leans on the shared pictures and builders above it, so
 * changing a builder shifts many expectations at once.
 */
#include "app/core/audio/embedded_artwork.h"
#include "app/core/audio/file_range_source.h"
#include "tests/library/support/memory_range_source.h"
#include "tests/library/support/tag_bytes.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace torvelina::audio {
namespace {

using namespace torvelina::testing;
using testing_support::runTask;

// Same length but a different fill letter, so comparing bytes tells which of two embedded pictures
// was chosen.
const QByteArray kFront = fakeJpeg(40, 'F');
const QByteArray kBack = fakeJpeg(40, 'B');

// 0xFF bytes followed by values that unsynchronisation must escape.
QByteArray pictureNeedingUnsync() {
    QByteArray p("\xFF\xD8\xFF\xE0", 4);
    // Three places need an escape: FF E0 above, FF E1 here, and the closing FF once the next
    // append puts 00 behind it. FF D8 needs none, as D8 is below E0.
    p.append("abc\xFF\xE1xyz\xFF", 9);
    p.append(QByteArray("\x00\x01tail", 6));
    return p;
}

// Puts a zero byte after an FF that is last or is followed by 00 or by E0 and up. FF E0 becomes FF
// 00 E0, so the 19-byte picture above grows to 22.
QByteArray unsynchronise(const QByteArray& in) {
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        out.append(in[i]);
        const bool ff = static_cast<unsigned char>(in[i]) == 0xFF;
        if (ff &&
            (i + 1 == in.size() || static_cast<unsigned char>(in[i + 1]) >= 0xE0 || in[i + 1] == '\0')) {
            out.append('\0');
        }
    }
    return out;
}

QByteArray v3Apic(int type, const QByteArray& data) {
    return id3Frame(3, "APIC", apicContent("image/jpeg", type, 0, QByteArray(1, '\0'), data));
}

// The opening 34-byte block of type 0 is not marked as last, so the caller must set that flag on
// its own final block. The filler stands where audio would be.
QByteArray flacStream(const QByteArray& blocks) {
    return QByteArray("fLaC") + flacBlock(0, false, QByteArray(34, '\0')) + blocks + QByteArray(100, '\x55');
}

// The header takes 4 + 3 * 8 = 28 bytes and the filler 200, so the tail starts at 228. That is the
// pointer a case must pass to have its tag found.
QByteArray dsf(std::uint64_t pointer, const QByteArray& tail) {
    QByteArray b("DSD ");
    b += le64(28) + le64(28 + 200 + tail.size()) + le64(pointer);
    b += QByteArray(200, 'a');
    return b + tail;
}

struct ReaderCase {
    const char* name;
    const char* extension;
    // Called twice in each test, for the seed and for the source, so it must build the same bytes
    // each time.
    std::function<QByteArray()> bytes;
    std::optional<QByteArray> picture;
    // An exact count, not an upper bound: a reader that fetches more or less often fails even if
    // the picture is right.
    int reads;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class EmbeddedPictureReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(EmbeddedPictureReader, FindsThePictureWithTheExpectedReads) {
    const ReaderCase& c = GetParam();
    testing_support::keepFuzzSeed("embedded_picture", c.bytes());
    MemoryRangeSource source(c.bytes());
    const auto found = runTask(readEmbeddedPicture(source, QString::fromLatin1(c.extension)));
    if (c.picture) {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->bytes, *c.picture);
    } else {
        EXPECT_FALSE(found.has_value());
    }
    // Checked for failures too, which shows where the reader gave up.
    EXPECT_EQ(source.reads(), c.reads);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Containers, EmbeddedPictureReader,
    ::testing::Values(
        ReaderCase{"mp3_first_picture_frame_wins_even_a_back_cover", ".mp3",
                   [] { return id3Tag(3, 0, v3Apic(4, kBack) + v3Apic(3, kFront)) + QByteArray(50, 'm'); },
                   kBack, 2},
        ReaderCase{"upper_case_extension", ".MP3", [] { return id3Tag(3, 0, v3Apic(3, kFront)); }, kFront, 2},
        ReaderCase{"v24_unsynchronised_tag_sizes_frames_after_resync", ".mp3",
                   [] {
                       // The frame is built first and escaped afterwards, so its size field counts
                       // 19 picture bytes, not the 22 stored. Measuring it before the escapes are
                       // removed would cut three bytes off the end.
                       const QByteArray frame = id3Frame(
                           4, "APIC",
                           apicContent("image/jpeg", 3, 0, QByteArray(1, '\0'), pictureNeedingUnsync()));
                       return id3Tag(4, 0x80, unsynchronise(frame));
                   },
                   pictureNeedingUnsync(), 2},
        ReaderCase{"v24_extended_header_counts_itself", ".mp3",
                   [] {
                       // Size 6 covers its own four bytes and the two after them, so the first
                       // frame starts at offset 6. In the version 3 case below, the same 6 puts
                       // the frame at 10.
                       const QByteArray extended = syncsafe(6) + QByteArray(2, '\0');
                       return id3Tag(
                           4, 0x40,
                           extended + id3Frame(4, "APIC",
                                               apicContent("image/png", 3, 0, QByteArray(1, '\0'), kFront)));
                   },
                   kFront, 2},
        ReaderCase{"v23_extended_header_excludes_its_size_field", ".mp3",
                   [] { return id3Tag(3, 0x40, be32(6) + QByteArray(6, '\0') + v3Apic(3, kFront)); }, kFront,
                   2},
        ReaderCase{"v22_pic_frame", ".mp3",
                   [] {
                       return id3Tag(2, 0,
                                     id3Frame(2, "PIC", picContent("PNG", 3, QByteArray(1, '\0'), kFront)));
                   },
                   kFront, 2},
        ReaderCase{"utf16_description_zero_pair_straddling_code_units_is_stepped_over", ".mp3",
                   [] {
                       // "A", then U+4200 written little-endian as 00 42: its 00 follows the 00 of "A".
                       const QByteArray description("\x41\x00\x00\x42\x00\x00", 6);
                       // The zeros at offsets 1 and 2 belong to two different characters; the
                       // terminator is the pair at offset 4. A byte-by-byte search would start the
                       // picture at 3 instead of 6.
                       return id3Tag(
                           3, 0, id3Frame(3, "APIC", apicContent("image/jpeg", 3, 1, description, kFront)));
                   },
                   kFront, 2},
        ReaderCase{"padding_before_any_picture_frame", ".mp3",
                   [] { return id3Tag(3, 0, QByteArray(20, '\0') + v3Apic(3, kFront)); }, std::nullopt, 2},
        ReaderCase{"tiff_is_no_image", ".mp3",
                   [] { return id3Tag(3, 0, v3Apic(3, QByteArray("II*\0", 4) + QByteArray(40, 't'))); },
                   std::nullopt, 2},
        ReaderCase{"fewer_than_twelve_picture_bytes", ".mp3",
                   [] { return id3Tag(3, 0, v3Apic(3, fakeJpeg(11))); }, std::nullopt, 2},
        ReaderCase{"picture_not_ending_within_the_read_cap", ".mp3",
                   [] { return id3Tag(3, 0, v3Apic(3, fakeJpeg(int(kEmbeddedArtworkCapBytes) + 10))); },
                   std::nullopt, 2},
        ReaderCase{"flac_front_cover_preferred", ".flac",
                   [] {
                       return flacStream(flacBlock(6, false, flacPictureBody(4, "image/jpeg", kBack)) +
                                         flacBlock(6, true, flacPictureBody(3, "image/jpeg", kFront)));
                   },
                   kFront, 8},
        ReaderCase{"flac_without_front_cover_takes_the_first_picture", ".flac",
                   [] {
                       return flacStream(flacBlock(6, false, flacPictureBody(4, "image/jpeg", kBack)) +
                                         flacBlock(6, true, flacPictureBody(5, "image/jpeg", kFront)));
                   },
                   kBack, 8},
        ReaderCase{"flac_with_id3_in_front_takes_its_apic", ".flac",
                   [] {
                       // The tag's picture wins even though the FLAC part has a real front cover,
                       // and 3 reads against 8 show the search ending early.
                       return id3Tag(3, 0, v3Apic(0, kBack)) +
                              flacStream(flacBlock(6, true, flacPictureBody(3, "image/jpeg", kFront)));
                   },
                   kBack, 3},
        ReaderCase{"flac_behind_an_id3_tag_without_picture", ".flac",
                   [] {
                       return id3Tag(3, 0, id3Frame(3, "TIT2", QByteArray("\0x", 2))) +
                              flacStream(flacBlock(6, true, flacPictureBody(3, "image/png", kFront)));
                   },
                   kFront, 8},
        ReaderCase{"wav_id3_chunk_after_the_audio", ".wav",
                   [] {
                       // The odd payload of 101 bytes brings in RIFF's rule that chunks start at
                       // even offsets. The zero in the RIFF size field must not stop the walk
                       // either.
                       return QByteArray("RIFF") + le32(0) + "WAVE" +
                              riffChunk("fmt ", QByteArray(16, '\1')) +
                              riffChunk("data", QByteArray(101, '\2')) +
                              riffChunk("id3 ", id3Tag(3, 0, v3Apic(3, kFront)));
                   },
                   kFront, 5},
        ReaderCase{"rf64_data_chunk_sized_by_ds64", ".wav",
                   [] {
                       const QByteArray audio(300, '\3');
                       // The second 64-bit number is the data size, 300 here. The data chunk's own
                       // field holds FFFFFFFF, and skipping by that would miss the picture chunk
                       // behind it.
                       const QByteArray ds64 =
                           le64(0) + le64(std::uint64_t(audio.size())) + le64(0) + le32(0);
                       return QByteArray("RF64") + le32(0xFFFFFFFF) + "WAVE" + riffChunk("ds64", ds64) +
                              "data" + le32(0xFFFFFFFF) + audio +
                              riffChunk("ID3 ", id3Tag(3, 0, v3Apic(3, kFront)));
                   },
                   kFront, 6},
        ReaderCase{"wav_id3_chunk_beyond_the_64th_chunk", ".wav",
                   [] {
                       QByteArray b = QByteArray("RIFF") + le32(0) + "WAVE";
                       // Uses up the 64 chunks the walk will look at. The 65 reads fit one for the
                       // file header and one per junk chunk.
                       for (int i = 0; i < 64; ++i) b += riffChunk("junk", QByteArray(2, 'j'));
                       return b + riffChunk("id3 ", id3Tag(3, 0, v3Apic(3, kFront)));
                   },
                   std::nullopt, 65},
        ReaderCase{"wav_name_without_riff_header", ".wav",
                   [] {
                       return QByteArray("riff") + le32(0) + "WAVE" +
                              riffChunk("id3 ", id3Tag(3, 0, v3Apic(3, kFront)));
                   },
                   std::nullopt, 1},
        ReaderCase{"dsf_tag_at_the_metadata_pointer", ".dsf",
                   [] { return dsf(228, id3Tag(3, 0, v3Apic(3, kFront))); }, kFront, 3},
        ReaderCase{"dsf_metadata_pointer_zero", ".dsf",
                   [] { return dsf(0, id3Tag(3, 0, v3Apic(3, kFront))); }, std::nullopt, 1},
        ReaderCase{"dff_id3_chunk", ".dff",
                   [] {
                       const QByteArray tag = id3Tag(3, 0, v3Apic(3, kFront));
                       QByteArray b = QByteArray("FRM8") + be64(0) + "DSD ";
                       b += QByteArray("FVER") + be64(4) + be32(0x01050000);
                       return b + "ID3 " + be64(std::uint64_t(tag.size())) + tag;
                   },
                   kFront, 4},
        // Found by fuzzing: sizes and pointers near 2^63 overflowed the position arithmetic.
        ReaderCase{"dff_chunk_size_beyond_any_file", ".dff",
                   [] {
                       // Adding this size to the current position would exceed a signed 64-bit
                       // integer. The walk has to end here, after two reads, without reaching the
                       // picture chunk.
                       return QByteArray("FRM8") + be64(0) + "DSD " + "FVER" + be64(0x7FFFFFFFFFFFFFFF) +
                              riffChunk("ID3 ", id3Tag(3, 0, v3Apic(3, kFront)));
                   },
                   std::nullopt, 2},
        ReaderCase{"rf64_data_size_beyond_any_file", ".wav",
                   [] {
                       // The same limit, reached through the size that replaces the data chunk's
                       // FFFFFFFF. The search must end at that chunk.
                       const QByteArray ds64 = le64(0) + le64(0x7FFFFFFFFFFFFFFF) + le64(0) + le32(0);
                       return QByteArray("RF64") + le32(0xFFFFFFFF) + "WAVE" + riffChunk("ds64", ds64) +
                              "data" + le32(0xFFFFFFFF) + QByteArray(30, '\3') +
                              riffChunk("ID3 ", id3Tag(3, 0, v3Apic(3, kFront)));
                   },
                   std::nullopt, 4},
        ReaderCase{"dsf_metadata_pointer_beyond_any_file", ".dsf",
                   [] { return dsf(0x7FFFFFFFFFFFFFFF, id3Tag(3, 0, v3Apic(3, kFront))); }, std::nullopt, 1},
        ReaderCase{"ogg_is_never_read", ".ogg", [] { return id3Tag(3, 0, v3Apic(3, kFront)); }, std::nullopt,
                   0},
        ReaderCase{"m4a_is_never_read", ".M4A", [] { return id3Tag(3, 0, v3Apic(3, kFront)); }, std::nullopt,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// With no known length the walk can't tell beforehand where the file ends. Asking for a header
// after the only chunk must count as a normal end.
TEST(EmbeddedPictureReader, WalksARiffFileOfUnknownLengthUntilItsReadsRunDry) {
    const QByteArray bytes = QByteArray("RIFF") + le32(0) + "WAVE" + riffChunk("fmt ", QByteArray(16, '\1'));
    MemoryRangeSource source(bytes, MemoryRangeSource::Length::unknown);
    EXPECT_FALSE(runTask(readEmbeddedPicture(source, ".wav")).has_value());
    EXPECT_EQ(source.reads(), 3);
}

// The MIME type is derived from a three-letter format. PNG matches in either case, and GIF is
// expected to give image/jpeg, like JPG.
TEST(ApicFromId3, NamesTheMimeTypeOfVersionTwoFormats) {
    const auto picOf = [](const QByteArray& format) {
        return apicFromId3(
            id3Tag(2, 0, id3Frame(2, "PIC", picContent(format, 3, QByteArray(1, '\0'), kFront))));
    };
    ASSERT_TRUE(picOf("png").has_value());
    EXPECT_EQ(picOf("png")->mimeType, "image/png");
    EXPECT_EQ(picOf("JPG")->mimeType, "image/jpeg");
    EXPECT_EQ(picOf("GIF")->mimeType, "image/jpeg");
}

// The MIME type comes from the frame's text and not from the picture: the bytes are the fake JPEG,
// yet image/webp is returned.
TEST(ApicFromId3, KeepsTheApicMimeTextAndRefusesOtherVersions) {
    const auto found = apicFromId3(
        id3Tag(3, 0, id3Frame(3, "APIC", apicContent("image/webp", 3, 3, QByteArray("desc\0", 5), kFront))));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->mimeType, "image/webp");
    EXPECT_FALSE(apicFromId3(id3Tag(5, 0, v3Apic(3, kFront))).has_value());
}

TEST(LooksLikeImage, AcceptsTheFiveSignaturesFromTwelveBytes) {
    for (const char* signature : {"\x89PN", "\xFF\xD8\xFF", "RIF", "GIF", "BM"}) {
        QByteArray bytes(signature);
        // Pads to exactly twelve bytes, so BM gets ten filler letters and the others nine. One
        // byte less must be refused.
        bytes.append(QByteArray(12 - bytes.size(), 'x'));
        EXPECT_TRUE(looksLikeImage(bytes)) << signature;
        EXPECT_FALSE(looksLikeImage(bytes.left(11))) << signature;
    }
    // Fourteen bytes are long enough, so only the signature can cause this refusal.
    EXPECT_FALSE(looksLikeImage(QByteArray("II*\0xxxxxxxxxx", 14)));
}

TEST(SupportsEmbeddedArtwork, ListsTheFiveReadableContainers) {
    for (const char* e : {".mp3", ".WAV", ".dsf", ".dff", ".Flac"})
        EXPECT_TRUE(supportsEmbeddedArtwork(e)) << e;
    for (const char* e : {".ogg", ".m4a", ".w64", ""}) EXPECT_FALSE(supportsEmbeddedArtwork(e)) << e;
}

TEST(FileRangeSource, ReadsRangesOfALocalFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    // Closing writes out the buffered bytes, so the source opened next sees all ten.
    file.close();

    auto opened = FileRangeSource::open(path);
    ASSERT_TRUE(opened.ok());
    FileRangeSource& source = *opened.value();
    EXPECT_EQ(source.knownLength(), 10);
    EXPECT_EQ(runTask(source.read(3, 4)), "3456");
    // A range past the end is cut to what exists, two bytes here. A start at the end, a negative
    // start or a zero length gives an empty result.
    EXPECT_EQ(runTask(source.read(8, 100)), "89");
    EXPECT_TRUE(runTask(source.read(10, 1)).isEmpty());
    EXPECT_TRUE(runTask(source.read(-1, 4)).isEmpty());
    EXPECT_TRUE(runTask(source.read(0, 0)).isEmpty());
    EXPECT_FALSE(FileRangeSource::open(dir.filePath("missing")).ok());
}

}  // namespace
}  // namespace torvelina::audio
