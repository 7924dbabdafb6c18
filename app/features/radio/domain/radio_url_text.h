#pragma once
// A stream address as the journal and error texts show it: without its user information, so a
// "user:password@" in a station's address never reaches a log.

#include <QString>

namespace torvelina::radio {

QString radioUrlForText(const QString& url);

}  // namespace torvelina::radio
