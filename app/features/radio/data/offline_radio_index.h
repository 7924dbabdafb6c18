#pragma once
// The offline copy of the station directory shipped with the program (gzip of JSON Lines), searched
// by plain substring tests over lower-cased rows. It is unpacked once per run on a worker, on the
// first search of two or more characters. A damaged or missing index is logged once and answers no
// rows from then on, so the other station sources still search. UI thread only.

#include "app/core/assets/asset_bundle.h"
#include "app/features/radio/domain/radio_station.h"
#include "platform/base/result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace torvelina::radio {

// The index in memory: each row the six values (name, url, country, countrycode, codec, tags)
// joined by U+0000, and the same rows lower-cased.
struct OfflineIndexRows {
    QStringList rows;
    QStringList folded;
};

// The worker's part: unpacks and reads the index bytes. Malformed UTF-8 is replaced, bad lines
// are skipped; an error only when the bytes do not unpack.
Result<OfflineIndexRows> decodeAndFoldOfflineIndex(const QByteArray& packed);
// The rows of the unpacked JSON Lines.
OfflineIndexRows foldOfflineIndexText(const QByteArray& plain);

class OfflineRadioIndex {
public:
    static constexpr int kMaxHits = 300;
    static constexpr const char* kAssetPath = "assets/radio/rb_offline_index.jsonl.gz";

    explicit OfflineRadioIndex(AssetBundle& assets);
    ~OfflineRadioIndex();

    // Up to 300 stations, in row order, whose row holds the query or one of the synonyms; none for
    // a query shorter than two characters. Ids are "rboff_" and the row number.
    QCoro::Task<QList<RadioStation>> search(QString query, QStringList synonyms = {});

    // The search over rows already in memory.
    static QList<RadioStation> searchRows(const OfflineIndexRows& index, const QString& query,
                                          const QStringList& synonyms);

private:
    struct Load;
    QCoro::Task<> ensureLoaded();

    AssetBundle& assets_;
    std::shared_ptr<Load> load_;
};

}  // namespace torvelina::radio
