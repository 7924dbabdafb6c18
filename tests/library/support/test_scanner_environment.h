#pragma once
// A scanner environment kept inside one temporary folder: no default music folder of the machine
// is walked, and unknown tags read as fixed English names.

#include "app/features/library/data/scanner/local_music_scanner.h"

#include <QDir>

namespace torvelina::testing {

inline library::ScannerEnvironment scannerEnvironmentIn(const QDir& folder) {
    library::ScannerEnvironment env;
    env.supportDirectory = folder.filePath("support");
    env.temporaryDirectory = folder.filePath("tmp");
    env.currentDirectory = folder.path();
    env.defaultRoots = {folder.filePath("no-default-music")};
    env.unknownNames = [] {
        return library::UnknownNames{"Unknown artist", "Unknown album", "Unknown track"};
    };
    return env;
}

}  // namespace torvelina::testing
