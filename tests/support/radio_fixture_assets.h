#pragma once
// The radio's fixture assets: sample catalogs and an offline index of made-up stations on hosts
// reserved for examples, for the cases that need stations (the shipped catalogs are empty).

#include <QString>

namespace testing_support {

// Fills `assetsDir` (the folder TORVELINA_ASSETS_DIR or an AssetBundle names) with the fixture
// files under tests/fixtures/radio_assets; the offline index is packed from its plain lines.
// Whether every file was written.
bool writeRadioFixtureAssets(const QString& assetsDir);

}  // namespace testing_support
