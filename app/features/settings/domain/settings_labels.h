#pragma once
// The texts the settings rows show for their values: the playback speed, the channel balance,
// the sleep timer's remaining time, the crossfade length, the music sources, the start-up page,
// and the address of the guide for the interface language.

#include "app/features/settings/domain/startup_section.h"
#include "app/l10n/app_localizations.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <optional>

namespace torvelina {

// Exactly 1 is the table's "normal"; any other speed is its shortest exact decimal with at least
// one decimal and a "." in every language, then "x" (0.5x, 1.25x, 2.0x).
QString speedLabel(double speed, const AppLocalizations& texts);
// Whether an offered speed is the one in force: closer than 0.01.
bool isCurrentSpeedOption(double option, double speed);

// "Center" within 0.05 dB of zero, else the side's short label and the dB amount (R 1.5 dB).
QString balanceLabel(double balanceDb, const AppLocalizations& texts);

// Hours and minutes from an hour on, minutes and seconds from a minute on, else seconds.
QString formatSleepRemaining(std::chrono::milliseconds remaining, const AppLocalizations& texts);

// "Off" for 0 and for a negative length, else the seconds.
QString crossfadeLabel(std::int64_t seconds, const AppLocalizations& texts);

// The default folder without any source, the folder's path for exactly one folder, else the
// counts of folders and of single files that apply, joined by " • ".
QString musicSourcesLabel(const QStringList& folders, const QStringList& files,
                          const AppLocalizations& texts);

QString startupSectionName(StartupSection section, const AppLocalizations& texts);

// A switch's subtitle: its hint while on, "Off" while off.
QString hintOrOff(bool on, const QString& hint, const AppLocalizations& texts);
QString onOrOff(bool on, const AppLocalizations& texts);

// The guide's page on the site at `siteAddress`: the Russian manual for Russian, the English guide
// for every other language; none without a site.
std::optional<QUrl> guidePageAddress(const QString& siteAddress, const QString& languageCode);

}  // namespace torvelina
