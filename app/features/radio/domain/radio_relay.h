#pragma once
// The user's own relay server for radio streams: where an operator blocks some stations, stream
// requests go to the relay, which fetches the stream and passes it on. The key travels in the
// relay address's path, as the user's server expects it, so a relayed address is never written
// to the journal, a log or an error text as it is: `hiddenKey` shows it as "/r/…".

#include <QString>

namespace torvelina::radio {

struct RadioRelay {
    bool enabled = false;
    QString baseUrl;  // without a trailing "/"
    QString key;      // trimmed

    // Switched on with a base address and a key.
    bool isUsable() const;
    // Trimmed, without trailing "/".
    static QString normalizeBase(const QString& text);
    // The address to request for `streamUrl`: through the relay when it is usable and the
    // stream is plain HTTP(S) and not an HLS playlist; anything else passes unchanged.
    QString wrap(const QString& streamUrl) const;

    // The settings in force for the whole program, replaced as one value. UI thread only.
    static const RadioRelay& current();
    static void setCurrent(RadioRelay relay);

    // `text` with every relayed address cut after its "/r/", for the journal and error texts.
    static QString hiddenKey(const QString& text);

    bool operator==(const RadioRelay&) const = default;
};

}  // namespace torvelina::radio
