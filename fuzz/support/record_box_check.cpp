/*
 * Runs fuzz bytes through a full life of one box: written to the scratch folder, opened, closed,
 * reopened, changed and reopened again. After each step the file bytes or the decoded content are
 * compared with what the step before left. Content is compared in encoded form, through a codec
 * whose registry is filled with the same application adapters as the store. A separate helper
 * rewrites frame checksums in raw bytes.
 */
#include "fuzz/support/record_box_check.h"

#include "app/core/storage/crc32.h"
#include "app/core/storage/record_codec.h"
#include "app/core/storage/record_store.h"
#include "fuzz/support/fuzz_inputs.h"
#include "fuzz/support/fuzz_target.h"
#include "tests/app/support/box_test_support.h"

#include <map>
#include <optional>
#include <vector>

namespace torvelina::fuzz {
namespace {

using store::BoxKey;
using store::RecordBox;
using store::RecordValue;

const QString kBoxName = QStringLiteral("tracks");

// Built on first use and then shared by every encode and decode here, since registering the
// adapters for each value would slow each input.
const store::AdapterRegistry& applicationRegistry() {
    static const store::AdapterRegistry registry = [] {
        store::AdapterRegistry r;
        testing::registerApplicationAdapters(r);
        return r;
    }();
    return registry;
}

Result<std::vector<unsigned char>> encoded(const RecordValue& value) {
    std::vector<unsigned char> bytes;
    store::ByteWriter out(bytes);
    TORVELINA_TRY(store::RecordCodec(applicationRegistry()).writeValue(out, value));
    return bytes;
}

// Every key with the bytes its value is written as; a value read from the file must be writable
// (the program puts records it read back, e.g. an alarm switched off after ringing).
std::map<BoxKey, std::vector<unsigned char>> contentOf(const RecordBox& box) {
    std::map<BoxKey, std::vector<unsigned char>> content;
    for (const BoxKey& key : box.keys()) {
        const RecordValue* value = box.get(key);
        TORVELINA_FUZZ_EXPECT(value != nullptr);
        Result<std::vector<unsigned char>> written = encoded(*value);
        // The text after && is always true; it is there so that the macro prints it with the
        // failed condition.
        TORVELINA_FUZZ_EXPECT(written.ok() && "a value read from a box cannot be written back");
        std::vector<unsigned char> bytes = std::move(written).value();
        // Written once, the value reads back to the same bytes.
        store::ByteReader in(bytes.data(), bytes.size());
        const Result<RecordValue> again = store::RecordCodec(applicationRegistry()).readValue(in);
        TORVELINA_FUZZ_EXPECT(again.ok());
        // The reader must use up exactly what the writer produced; leftover bytes would mean the
        // two disagree on the layout.
        TORVELINA_FUZZ_EXPECT(in.remaining() == 0);
        const Result<std::vector<unsigned char>> rewritten = encoded(again.value());
        // Comparing bytes rather than values also holds for a NaN, which is not equal to itself.
        TORVELINA_FUZZ_EXPECT(rewritten.ok() && rewritten.value() == bytes);
        content.emplace(key, std::move(bytes));
    }
    return content;
}

// Folds an open error into null, so callers test one pointer.
std::shared_ptr<RecordBox> openBox(store::RecordStore& boxes) {
    auto opened = boxes.openBox(kBoxName);
    return opened ? opened.value() : nullptr;
}

}  // namespace

void checkBoxFile(const QByteArray& fileBytes) {
    clearScratchFolder();
    store::RecordStore boxes(scratchFolder());
    testing::registerApplicationAdapters(boxes);
    const QString path = boxes.dataFilePathFor(kBoxName);
    TORVELINA_FUZZ_EXPECT(writeWholeFile(path, fileBytes));

    std::shared_ptr<RecordBox> box = openBox(boxes);
    // Read before anything else touches the box, so a difference from the input can only come from
    // the open itself.
    const QByteArray opened = readWholeFile(path);
    if (!box) {
        // Start-up sets such a file aside; nothing of it may be lost before that.
        TORVELINA_FUZZ_EXPECT(opened == fileBytes);
        return;
    }
    // A repair rewrites the box from the frames that hold, after keeping the whole file aside.
    if (opened != fileBytes) TORVELINA_FUZZ_EXPECT(readWholeFile(box->repairCopyPath()) == fileBytes);
    const auto content = contentOf(*box);
    TORVELINA_FUZZ_EXPECT(boxes.closeBox(kBoxName).ok());

    box = openBox(boxes);
    TORVELINA_FUZZ_EXPECT(box != nullptr);
    // The second open must find nothing left to repair: the file stays as the first open left it.
    TORVELINA_FUZZ_EXPECT(readWholeFile(path) == opened);
    TORVELINA_FUZZ_EXPECT(contentOf(*box) == content);

    const BoxKey added(QStringLiteral("fuzz check"));
    TORVELINA_FUZZ_EXPECT(box->put(added, RecordValue(1.5)).ok());
    TORVELINA_FUZZ_EXPECT(boxes.closeBox(kBoxName).ok());
    box = openBox(boxes);
    TORVELINA_FUZZ_EXPECT(box != nullptr);
    const RecordValue* stored = box->get(added);
    TORVELINA_FUZZ_EXPECT(stored != nullptr && stored->get<double>() && *stored->get<double>() == 1.5);
    // The fuzzed file may already hold this key, and then put replaces its value. With 3 records
    // before, the length is 4 for a new key and stays 3 for a present one.
    TORVELINA_FUZZ_EXPECT(box->length() == content.size() + (content.count(added) ? 0 : 1));
    TORVELINA_FUZZ_EXPECT(boxes.closeBox(kBoxName).ok());
}

QByteArray withFrameChecksumsFixed(QByteArray fileBytes) {
    // The non-const data() detaches the array, so the caller's bytes stay as they were.
    auto* bytes = reinterpret_cast<unsigned char*>(fileBytes.data());
    const std::size_t total = std::size_t(fileBytes.size());
    std::size_t offset = 0;
    while (total - offset >= 4) {
        unsigned char* frame = bytes + offset;
        const std::uint32_t length = std::uint32_t(frame[0]) | std::uint32_t(frame[1]) << 8 |
                                     std::uint32_t(frame[2]) << 16 | std::uint32_t(frame[3]) << 24;
        // A frame needs 4 length bytes and 4 checksum bytes. The lower bound also keeps length - 4
        // from wrapping and the walk from standing still on a zero length; the upper bound keeps
        // the frame inside the array and total - offset from wrapping.
        if (length < 8 || std::size_t(length) > total - offset) break;
        const std::uint32_t crc = store::crc32(frame, length - 4);
        // The checksum goes into the frame's last 4 bytes, low byte first. For length 12 it covers
        // bytes 0 to 7, length field included, and lands in bytes 8 to 11.
        for (int i = 0; i < 4; ++i) frame[length - 4 + std::uint32_t(i)] = std::uint8_t(crc >> (8 * i));
        offset += length;
    }
    return fileBytes;
}

}  // namespace torvelina::fuzz
