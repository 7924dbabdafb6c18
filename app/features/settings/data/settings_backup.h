#pragma once
// The settings file: every preference, the playlists, the alarms, the hearing profiles and the
// loudness measurements in one JSON text, and the merge of such a text back. Values and boxes
// are handed in; the operations keep no state.
//
// A restore checks the whole file before it writes anything: a key the player does not know, a
// value of the wrong type or out of range, or a damaged row refuses the file and nothing changes.
// Secrets (the relay key) are never written to a file and never restored from one.

#include "app/core/storage/preferences_store.h"
#include "app/core/storage/record_box.h"
#include "platform/base/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace torvelina {

// The record boxes a settings file carries; a box that is not open is null.
struct BackupBoxes {
    std::shared_ptr<store::RecordBox> playlists;
    std::shared_ptr<store::RecordBox> alarms;
    std::shared_ptr<store::RecordBox> hearingProfiles;
    std::shared_ptr<store::RecordBox> trackLoudness;
};

class SettingsBackup {
public:
    static constexpr const char* kKind = "torvelina-audio-settings";
    static constexpr int kFormatVersion = 1;

    SettingsBackup() = delete;

    // The file's text, indented by two spaces; `label` is trimmed and left out when empty;
    // `savedAt` is the local time of saving.
    static Result<QByteArray> collect(const PreferencesStore& preferences, const BackupBoxes& boxes,
                                      const QString& label, const QString& appVersion, const QDateTime& savedAt);
    // The file's top-level object, or none when the text is not a settings file of a version this
    // player reads.
    static std::optional<nlohmann::ordered_json> parse(const QByteArray& text);

    struct Counts {
        int records = 0;
        int settings = 0;
    };
    static Counts countOf(const nlohmann::ordered_json& file);
    static QString labelOf(const nlohmann::ordered_json& file);

    // Merges the file into the preferences and the open boxes: rows replace rows of the same key,
    // nothing is deleted. Refused whole, before any write, when anything in it does not check.
    static Result<void> restore(const nlohmann::ordered_json& file, PreferencesStore& preferences,
                                const BackupBoxes& boxes, const QDateTime& now);

    // The label as a part of a file name: no path or reserved characters, single blanks, at most 60
    // characters.
    static QString fileNamePart(const QString& label);
};

}  // namespace torvelina
