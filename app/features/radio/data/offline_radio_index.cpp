/*
 * Unpacks the gzipped station index from an asset and searches it by text. A search first waits
 * for the load, which decodes the index on a background worker and keeps it for later searches.
 * Each accepted JSON line becomes one string of six joined fields, held at the same position in
 * two lists: as read, for building stations, and lower-cased, for matching. A failed load stays as
 * an empty index and is not tried again by this object.
 */
#include "app/features/radio/data/offline_radio_index.h"

#include "app/core/logging/log.h"
#include "app/core/utils/background_task.h"
#include "app/core/utils/gzip_inflate.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

namespace torvelina::radio {

namespace {

// Also keeps a match from running across two fields, as long as the term itself holds no U+0000.
constexpr QChar kFieldSeparator = QChar(0);
// The order is a contract: searchRows() reads the fields by position, from 0 for the name to 5 for
// the tags.
constexpr const char* kIndexKeys[] = {"name", "url", "country", "countrycode", "codec", "tags"};

// One line's row, or nothing when the line is not an object, holds a non-text value under one of
// the six keys or lacks a name or an address.
std::optional<QString> indexRowOf(std::string_view line) {
    // Without exceptions a broken line yields a discarded value, which fails the object test and
    // costs only that line.
    const nlohmann::json json = nlohmann::json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;
    QStringList values;
    for (const char* key : kIndexKeys) {
        const auto found = json.find(key);
        if (found == json.end()) {
            // An absent key still takes its place, or the later fields would shift. A key holding
            // null is different: it drops the line.
            values << QString();
            continue;
        }
        if (!found->is_string()) return std::nullopt;
        values << QString::fromStdString(found->get_ref<const std::string&>()).trimmed();
    }
    if (values[0].isEmpty() || values[1].isEmpty()) return std::nullopt;
    return values.join(kFieldSeparator);
}

}  // namespace

// The load shared by the searches that wait for it.
struct OfflineRadioIndex::Load {
    Load() { finished.start(); }
    // A load dropped midway ends its future as finished; the promise alone would end it as
    // cancelled.
    ~Load() {
        if (!done) finished.finish();
    }
    bool done = false;
    OfflineIndexRows index;
    QPromise<void> finished;
};

Result<OfflineIndexRows> decodeAndFoldOfflineIndex(const QByteArray& packed) {
    TORVELINA_TRY_ASSIGN(const QByteArray bytes, gunzip(packed));
    return foldOfflineIndexText(bytes);
}

OfflineIndexRows foldOfflineIndexText(const QByteArray& bytes) {
    // Malformed sequences become U+FFFD; JSON Lines are read from the repaired text. Sound UTF-8,
    // the usual case, is read as it is.
    const QByteArray repaired = bytes.isValidUtf8() ? bytes : QString::fromUtf8(bytes).toUtf8();
    const std::string_view text(repaired.constData(), std::size_t(repaired.size()));
    OfflineIndexRows index;
    std::size_t start = 0;
    while (start < text.size()) {
        // The last line needs no newline: for "a\r\nb" the second search finds none, the end
        // becomes 4, the next start 5, and the loop stops after "a" and "b".
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (std::optional<QString> row = indexRowOf(line)) {
            // Folded before the row is moved away; both lists must grow together.
            index.folded << row->toLower();
            index.rows << std::move(*row);
        }
    }
    return index;
}

OfflineRadioIndex::OfflineRadioIndex(AssetBundle& assets) : assets_(assets) {}

OfflineRadioIndex::~OfflineRadioIndex() = default;

QCoro::Task<> OfflineRadioIndex::ensureLoaded() {
    if (load_) {
        if (!load_->done) {
            const QFuture<void> pending = load_->finished.future();
            co_await pending;
        }
        co_return;
    }
    const std::shared_ptr<Load> load = std::make_shared<Load>();
    // Published before the first suspension, so a search arriving during the unpacking waits for
    // this load instead of starting another. After the await only the local pointer is used.
    load_ = load;
    std::optional<Result<OfflineIndexRows>> decoded;
    Result<QByteArray> packed = assets_.readBytes(QString::fromLatin1(kAssetPath));
    if (packed) {
        // The worker gets the packed bytes and hands back the rows; it shares nothing with the loop.
        auto unpacking = runInBackground([bytes = std::move(packed).value()] { return decodeAndFoldOfflineIndex(bytes); });
        decoded.emplace(co_await unpacking);
    } else {
        decoded.emplace(packed.error());
    }
    if (*decoded)
        load->index = std::move(*decoded).value();
    else
        Log::warning(QStringLiteral("Radio: the offline station index is not usable, its search finds nothing"),
                     QString::fromStdString(decoded->errorMessage()));
    // Set after a failure too, which is why later calls return at once. It precedes the finish
    // that wakes the waiting searches.
    load->done = true;
    load->finished.finish();
}

QList<RadioStation> OfflineRadioIndex::searchRows(const OfflineIndexRows& index, const QString& query,
                                                  const QStringList& synonyms) {
    const QString folded = query.trimmed().toLower();
    QList<RadioStation> found;
    if (folded.size() < 2) return found;
    QStringList terms{folded};
    // Synonyms have no minimum length, so a one-letter synonym matches nearly everything.
    for (const QString& synonym : synonyms)
        if (QString term = synonym.toLower(); !term.isEmpty()) terms << term;
    for (qsizetype row = 0; row < index.folded.size() && found.size() < kMaxHits; ++row) {
        const QString& text = index.folded[row];
        // One matching term is enough, in any field, the address and codec included.
        if (std::none_of(terms.begin(), terms.end(), [&](const QString& term) { return text.contains(term); }))
            continue;
        const QStringList parts = index.rows[row].split(kFieldSeparator);
        if (parts.size() < 5) continue;
        // The id is the row's position, such as "rboff_41", so it changes when the asset's order
        // does. Empty tags are replaced by the country code.
        RadioStation station{
            .id = QStringLiteral("rboff_") + QString::number(row),
            .name = parts[0],
            .streamUrl = parts[1],
            .country = parts[2],
            .tags = parts.size() >= 6 && !parts[5].isEmpty() ? parts[5] : parts[3],
            .codec = parts[4],
        };
        // Rows without a valid stream do not count towards the hit limit.
        if (station.hasValidStream()) found << std::move(station);
    }
    return found;
}

QCoro::Task<QList<RadioStation>> OfflineRadioIndex::search(QString query, QStringList synonyms) {
    // Tested before the load, so a single typed letter does not unpack the index.
    if (query.trimmed().size() < 2) co_return QList<RadioStation>{};
    co_await ensureLoaded();
    co_return searchRows(load_->index, query, synonyms);
}

}  // namespace torvelina::radio
