#pragma once
// The language a test reads its texts in, held by the texts holder for the test.

#include "app/core/localization/l10n.h"

#include <gtest/gtest.h>

namespace torvelina::testing {

class InLanguage : public ::testing::Test {
protected:
    void SetUp() override { useLanguage("en"); }
    void TearDown() override { L10n::resetToStartupStateForTests(); }
    static void useLanguage(const char* code) {
        auto table = lookupAppLocalizations(QString::fromLatin1(code));
        ASSERT_TRUE(table.ok()) << code;
        L10n::sync(table.value());
    }
    static const AppLocalizations& t() { return L10n::current(); }
};

}  // namespace torvelina::testing
