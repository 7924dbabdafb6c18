#pragma once
// A smart-EQ document kept under one preference as the text of a stored preset: reading it,
// writing it stamped with the moment of the write, and keeping a text that gives no usable
// document aside before anything is written over it.

#include "app/core/storage/preferences_store.h"
#include "app/features/eq/domain/eq_document.h"

#include "platform/base/result.h"

#include <QString>

#include <optional>

namespace torvelina::smart_eq {

// The studio's default document name.
inline constexpr const char* kSmartEqDefaultName = "TORVELINA EQ";

// What the key holds: none when absent or empty, else the document or why it does not decode.
std::optional<Result<eq::EqDocument>> readStoredEqDocument(const PreferencesStore& preferences,
                                                           const QString& key);
// Writes the document as a stored preset whose times are both now (UTC).
Result<void> writeStoredEqDocument(PreferencesStore& preferences, const QString& key,
                                   const eq::EqDocument& document);
// Copies the key's text, when there is one, to "eq_document_set_aside.<key>.<ms since epoch>"
// and logs where, so that a fresh document can be written over it without losing it.
void setAsideStoredEqDocument(PreferencesStore& preferences, const QString& key, const QString& reason);

}  // namespace torvelina::smart_eq
