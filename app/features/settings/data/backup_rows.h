#pragma once
// The rows of the record boxes in a settings file: playlists, alarms and hearing profiles as JSON
// objects with a "_type", loudness measurements as bare numbers. Decoding checks a row whole, so a
// restore can refuse a damaged file before it writes anything.

#include "app/core/storage/record_value.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace torvelina::settings_backup {

// The row of a stored value, or none for a value no row form exists for.
std::optional<nlohmann::ordered_json> encodeRow(const store::RecordValue& value);

// What a row restores as: nothing to write (a row of another "_type", or a value the box does not
// take), a value to write, or an error that refuses the whole file.
struct DecodedRow {
    std::optional<store::RecordValue> value;
    std::string error;  // not empty: the file is refused
};
// `boxName` is one of "playlists", "alarms", "hearing_profiles", "track_loudness"; `now` stands in
// for a date that is missing or unreadable.
DecodedRow decodeRow(const std::string& boxName, const nlohmann::ordered_json& row, const QDateTime& now);

}  // namespace torvelina::settings_backup
