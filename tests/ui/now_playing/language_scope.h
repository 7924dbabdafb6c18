#pragma once
// The format texts are checked in a chosen language: the holder's table for the test's length,
// and the start-up state again after it.

#include "app/core/localization/l10n.h"
#include "app/l10n/lookup_app_localizations.h"

#include <gtest/gtest.h>

namespace torvelina::testing {

class InLanguage : public ::testing::Test {
protected:
    void SetUp() override { use(u"en"); }
    void TearDown() override { L10n::resetToStartupStateForTests(); }
    static void use(QStringView code) { L10n::sync(lookupAppLocalizations(code).value()); }
};

}  // namespace torvelina::testing
