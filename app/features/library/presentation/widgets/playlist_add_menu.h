#pragma once
// The playlist page's add menu: tracks or a folder from the library, files or a folder from the
// computer. Each entry closes the sheet with its choice; the page starts it once the sheet is
// gone.

#include <QWidget>

#include <optional>

namespace torvelina {
class GlassBottomSheet;
}

namespace torvelina::library {

enum class PlaylistAddSource { libraryTracks, libraryFolder, computerFiles, computerFolder };

QString playlistAddSourceName(PlaylistAddSource source);
std::optional<PlaylistAddSource> playlistAddSourceNamed(const QString& name);

class PlaylistAddMenu : public QWidget {
    Q_OBJECT
public:
    explicit PlaylistAddMenu(GlassBottomSheet* sheet, QWidget* parent = nullptr);
};

}  // namespace torvelina::library
