#pragma once
// Every member of a table with its text, for checks that walk whole tables (every text
// present, shared separators and line breaks). Text arguments are samples such as "‹1›"
// and integer arguments their position; plurals are sampled at kSampleCounts.

#include "app/l10n/app_localizations.h"

#include <array>
#include <vector>

namespace torvelina::l10n {

enum class MemberKind { Getter, Built, Plural, Alias };

struct MemberText {
    QString name;
    MemberKind kind;
    qint64 count;  // the count of a plural sample, else 0
    QString text;
};

inline constexpr std::array<qint64, 9> kSampleCounts{0, 1, 2, 5, 11, 21, 22, 25, 101};

std::vector<MemberText> allMemberTexts(const AppLocalizations& table);

}  // namespace torvelina::l10n
