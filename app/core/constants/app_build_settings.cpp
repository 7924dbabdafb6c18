/*
 * Hands out the values the build passes in as macros, trimming both site addresses so that one
 * made only of spaces comes out empty.
 */
#include "app/core/constants/app_build_settings.h"

#include "app/core/constants/app_build_config.h"

namespace torvelina {

QString AppBuildSettings::version() { return QStringLiteral(TORVELINA_APP_VERSION); }
int AppBuildSettings::buildNumber() { return TORVELINA_APP_BUILD_NUMBER; }
QString AppBuildSettings::fullVersion() { return version() + u'+' + QString::number(buildNumber()); }
QString AppBuildSettings::guideSite() { return QStringLiteral(TORVELINA_GUIDE_SITE).trimmed(); }
QString AppBuildSettings::updateSite() { return QStringLiteral(TORVELINA_UPDATE_SITE).trimmed(); }

}  // namespace torvelina
