// A settings row by its kind: a switch row asks for the opposite of its value (none counting as
// off) and is inert without a handler, its switch drawn disabled; a tap row without a handler is
// inert but keeps its chevron; an information row never acts.

#include "app/features/settings/presentation/widgets/settings_tile.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace torvelina {
namespace {

void click(SettingsTile& tile) {
    tile.resize(400, 56);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(200, 28));
}

TEST(SettingsTile, ASwitchRowAsksForTheOppositeOfItsValue) {
    SettingsTile tile(SettingsTileType::toggle, icons::boltRounded);
    std::vector<bool> asked;
    tile.setOnChanged([&](bool wanted) { asked.push_back(wanted); });
    EXPECT_EQ(tile.value(), std::nullopt);
    EXPECT_FALSE(tile.switchShownOn());
    click(tile);
    tile.setValue(true);
    click(tile);
    QTest::keyClick(&tile, Qt::Key_Return);
    EXPECT_EQ(asked, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(tile.switchEnabled());
}

TEST(SettingsTile, RowsWithoutAHandlerDoNothing) {
    SettingsTile toggle(SettingsTileType::toggle, icons::boltRounded);
    toggle.setValue(true);
    click(toggle);
    EXPECT_FALSE(toggle.switchEnabled());
    EXPECT_FALSE(toggle.actionable());
    EXPECT_EQ(toggle.value(), true);

    SettingsTile tap(SettingsTileType::tap, icons::boltRounded);
    click(tap);
    EXPECT_FALSE(tap.actionable());
    EXPECT_FALSE(tap.findChild<QWidget*>(QStringLiteral("settingsTileSwitch"))->isHidden())
        << "the chevron shows";

    int taps = 0;
    SettingsTile info(SettingsTileType::info, icons::infoOutlineRounded);
    info.setOnTap([&] { ++taps; });
    click(info);
    QTest::keyClick(&info, Qt::Key_Space);
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(info.findChild<QWidget*>(QStringLiteral("settingsTileSwitch"))->isHidden());
}

TEST(SettingsTile, ATapRowRunsItsHandlerAndASubtitleCanBeLeftOut) {
    SettingsTile tile(SettingsTileType::tap, icons::boltRounded);
    int taps = 0;
    tile.setOnTap([&] { ++taps; });
    int changes = 0;
    QObject::connect(&tile, &SettingsTile::textsChanged, [&] { ++changes; });
    tile.setTitle(QStringLiteral("Crossfade"));
    tile.setSubtitle(QStringLiteral("Off"));
    tile.setSubtitle(QStringLiteral("Off"));
    click(tile);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(changes, 2);
    tile.setSubtitle(QString());
    EXPECT_TRUE(tile.findChild<QWidget*>(QStringLiteral("settingsTileSubtitle"))->isHidden());
    tile.setEnabled(false);
    click(tile);
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace torvelina
