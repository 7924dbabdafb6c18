/*
 * Remembers track lengths between runs in a JSON file, so that a length can be reused while the
 * file's modification time and size stay the same. Loading fills the entries, look-ups and
 * additions work on them in memory under normalised path keys, and the final write happens only if
 * something was added since the last one.
 */
#include "app/features/library/data/scanner/duration_cache.h"

#include "app/core/utils/atomic_file_write.h"
#include "app/core/utils/json_text.h"
#include "app/features/library/domain/library_path.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace torvelina::library {
namespace {

using nlohmann::json;

// A missing key, text or a fraction such as 3.5 gives nothing instead of throwing.
std::optional<std::int64_t> integerAt(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<std::int64_t>();
}

}  // namespace

DurationCache DurationCache::load(const QString& filePath) {
    DurationCache cache;
    cache.filePath_ = filePath;
    QFile file(filePath);
    // A missing or unreadable file, like one that holds no JSON object, gives an empty cache that
    // still knows where to write.
    if (!file.open(QIODevice::ReadOnly)) return cache;
    const QByteArray bytes = file.readAll();
    const json document = json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!document.is_object()) return cache;
    for (const auto& [path, value] : document.items()) {
        if (!value.is_object()) continue;
        // Incomplete entries are kept here, but an absent time or size never equals a real one, so
        // they cannot match a look-up, and the write leaves them out.
        cache.entries_.insert(
            QString::fromStdString(path),
            Entry{integerAt(value, "modified"), integerAt(value, "size"), integerAt(value, "seconds")});
    }
    return cache;
}

std::optional<std::int64_t> DurationCache::validSeconds(const QString& path, std::int64_t modifiedMs,
                                                        std::int64_t sizeBytes) const {
    const auto found = entries_.constFind(pathKey(path));
    // Both values must match exactly: an entry with size 5000 is no use for a file that now has
    // 5001 bytes.
    if (found == entries_.constEnd() || found->modifiedMs != modifiedMs || found->sizeBytes != sizeBytes) {
        return std::nullopt;
    }
    return found->seconds;
}

void DurationCache::put(const QString& path, std::int64_t modifiedMs, std::int64_t sizeBytes,
                        std::int64_t seconds) {
    entries_.insert(pathKey(path), Entry{modifiedMs, sizeBytes, seconds});
    changed_ = true;
}

void DurationCache::writeIfChanged() {
    if (!changed_) return;
    changed_ = false;
    // Pointers to the keys avoid copying the paths; they hold because the entries do not change
    // before the loop below ends.
    std::vector<const QString*> paths;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        if (it->modifiedMs && it->sizeBytes && it->seconds) paths.push_back(&it.key());
    }
    // Sorted paths make equal entries give equal text, whatever order the container yields.
    std::sort(paths.begin(), paths.end(), [](const QString* a, const QString* b) { return *a < *b; });
    QByteArray out("{");
    for (const QString* path : paths) {
        const Entry& entry = *entries_.constFind(*path);
        // Anything beyond the opening brace means an entry came before, so a comma is due.
        if (out.size() > 1) out.append(',');
        json_text::appendString(out, *path);
        out.append(":{\"modified\":");
        json_text::appendInteger(out, *entry.modifiedMs);
        out.append(",\"size\":");
        json_text::appendInteger(out, *entry.sizeBytes);
        out.append(",\"seconds\":");
        json_text::appendInteger(out, *entry.seconds);
        out.append('}');
    }
    out.append('}');
    (void)writeFileAtomically(filePath_, out);
}

}  // namespace torvelina::library
