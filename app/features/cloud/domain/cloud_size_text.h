#pragma once
// A cloud file's size as the folder page writes it, with the unit words the same in every
// language: "1.0 ГБ" from 1 GiB, "1024 КБ" below 1 MiB (whole KiB, rounded), else "1.0 МБ".

#include <QString>

#include <cstdint>

namespace torvelina::cloud {

QString cloudSizeText(std::int64_t bytes);

}  // namespace torvelina::cloud
