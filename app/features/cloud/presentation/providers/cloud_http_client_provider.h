#pragma once
// `cloudHttpClientProvider`: the one HTTP client of reads from cloud links and remote files.

#include "platform/state/provider.h"

#include <QNetworkAccessManager>

#include <memory>

namespace torvelina::cloud {

inline const Provider<std::shared_ptr<QNetworkAccessManager>> cloudHttpClientProvider{
    "cloudHttpClient", [](Ref&) { return std::make_shared<QNetworkAccessManager>(); }};

}  // namespace torvelina::cloud
