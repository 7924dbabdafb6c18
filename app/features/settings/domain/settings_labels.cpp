/*
 * Turns setting values into the short texts of the settings rows. The functions are independent
 * and keep no state: words come from the AppLocalizations passed in, and the code here decides
 * which text applies and how numbers are rounded or cut. guidePageAddress stands apart, building a
 * web address from the site and the language code.
 */
#include "app/features/settings/domain/settings_labels.h"

#include "app/core/localization/formatters.h"

#include <array>
#include <charconv>
#include <cmath>

namespace torvelina {

// to_chars gives the shortest digits that read back as the same double, without locale or
// exponent: 1.25 gives "1.25x", while 2 gives "2" and needs the added ".0". A number too long for
// the buffer falls back to QString::number.
QString speedLabel(double speed, const AppLocalizations& texts) {
    if (speed == 1.0) return texts.speedNormal();
    std::array<char, 64> digits{};
    const auto written =
        std::to_chars(digits.data(), digits.data() + digits.size(), speed, std::chars_format::fixed);
    QString number = written.ec == std::errc()
                         ? QString::fromLatin1(digits.data(), written.ptr - digits.data())
                         : QString::number(speed);
    if (!number.contains(u'.')) number += QStringLiteral(".0");
    return number + u'x';
}

// The tolerance lets a stored 1.254 still mark the 1.25 option, while 1.27 does not.
bool isCurrentSpeedOption(double option, double speed) { return std::abs(option - speed) < 0.01; }

QString balanceLabel(double balanceDb, const AppLocalizations& texts) {
    // The negated comparison also sends NaN to the center text, since a comparison with NaN is
    // false.
    if (!(std::abs(balanceDb) >= 0.05)) return texts.balanceCenter();
    QString amount = fmtDb(std::abs(balanceDb));
    // The side label already gives the direction, so a leading plus would be noise.
    if (amount.startsWith(u'+')) amount.remove(0, 1);
    return (balanceDb > 0 ? texts.balanceRightShort() : texts.balanceLeftShort()) + u' ' + amount;
}

// The cast drops part seconds: 59,999 ms shows as 59 seconds. From an hour on the seconds are left
// out, so 3,725 s gives 1 hour and 2 minutes.
QString formatSleepRemaining(std::chrono::milliseconds remaining, const AppLocalizations& texts) {
    const auto totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
    const std::int64_t hours = totalSeconds / 3600;
    const std::int64_t minutes = (totalSeconds / 60) % 60;
    const std::int64_t seconds = totalSeconds % 60;
    if (hours >= 1) return texts.durationHoursMinutes(hours, minutes);
    if (totalSeconds >= 60) return texts.durationMinutesSeconds(minutes, seconds);
    return texts.durationSeconds(seconds);
}

QString crossfadeLabel(std::int64_t seconds, const AppLocalizations& texts) {
    return texts.crossfadeSeconds(std::max<std::int64_t>(0, seconds));
}

// A path is shown just for one folder with no files; a lone file still shows as a count. Two
// folders and three files give both counts with the dot between them.
QString musicSourcesLabel(const QStringList& folders, const QStringList& files,
                          const AppLocalizations& texts) {
    if (folders.isEmpty() && files.isEmpty()) return texts.windowsDefaultMusicFolder();
    if (folders.size() == 1 && files.isEmpty()) return folders.first();
    QStringList parts;
    if (!folders.isEmpty()) parts << texts.foldersCount(folders.size());
    if (!files.isEmpty()) parts << texts.separateFilesCount(files.size());
    return parts.join(QStringLiteral(" • "));
}

QString startupSectionName(StartupSection section, const AppLocalizations& texts) {
    switch (section) {
        case StartupSection::library:
            return texts.startupSectionLibrary();
        case StartupSection::player:
            return texts.startupSectionPlayer();
        case StartupSection::radio:
            return texts.startupSectionRadio();
        case StartupSection::followSound:
            return texts.startupSectionFollowSound();
        case StartupSection::lastVisited:
            return texts.startupSectionLastVisited();
    }
    // Reached just by a value outside the enumerators, for example one cast from a number.
    return texts.startupSectionLibrary();
}

QString hintOrOff(bool on, const QString& hint, const AppLocalizations& texts) {
    return on ? hint : texts.stateOff();
}

QString onOrOff(bool on, const AppLocalizations& texts) { return on ? texts.stateOn() : texts.stateOff(); }

std::optional<QUrl> guidePageAddress(const QString& siteAddress, const QString& languageCode) {
    QString site = siteAddress.trimmed();
    if (site.isEmpty()) return std::nullopt;
    while (site.endsWith(u'/')) site.chop(1);
    // Keeps the part before the first underscore or hyphen, so "ru_RU" and "RU-ru" both become
    // "ru".
    const QString language = languageCode.section(u'_', 0, 0).section(u'-', 0, 0).toLower();
    const QUrl address(site + (language == QStringLiteral("ru") ? QStringLiteral("/manual.html")
                                                                : QStringLiteral("/en/guide.html")));
    // A site given without a scheme parses as a bare path and has no host, so it yields none
    // instead of a link that cannot open.
    if (!address.isValid() || address.host().isEmpty()) return std::nullopt;
    return address;
}

}  // namespace torvelina
