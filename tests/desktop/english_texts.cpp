// The desktop's screens are checked against their English texts: code without a screen at hand
// (and widgets outside a localization scope) read the table the holder has in force.

#include "app/core/localization/l10n.h"
#include "app/l10n/lookup_app_localizations.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

class EnglishTexts : public ::testing::Environment {
public:
    void SetUp() override { L10n::sync(lookupAppLocalizations(u"en").value()); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new EnglishTexts);

}  // namespace
}  // namespace torvelina
