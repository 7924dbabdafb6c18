#pragma once
// Process-wide choice between a folder image and embedded artwork: set at start-up from the
// preference "library_folder_art_first", changed later by the settings.

namespace torvelina::library {

bool folderArtFirst();
void setFolderArtFirst(bool value);

}  // namespace torvelina::library
