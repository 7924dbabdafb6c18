#pragma once
// The bar above the library's tabs: what the library is built from (a click opens the sources
// sheet), the loudness chip, the add menu and the rescan button. It only reports the user's
// choice; the library page carries it out. Below 620 pixels it lays out compactly.

#include "platform/state/provider_container.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class AppLocalizations;
class QGraphicsOpacityEffect;
class QMenu;
class QToolButton;

namespace torvelina {
class BusySpinner;
class ElidedLabel;
class IconButton;
}  // namespace torvelina

namespace torvelina::library {

class LoudnessAlignChip;

// In the menu's order.
enum class LibraryAddAction { files, folder, playlist, radioCatalog, radioLink, clearAll };

// "Standard user folders", the one folder's path, or "2 folders • 1 file"; blank entries count
// as none.
QString musicSourceSummary(const AppLocalizations& texts, const QStringList& folders, const QStringList& files);

class MusicFolderBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactBelowWidth = 620;

    struct Inputs {
        QStringList folderPaths;
        QStringList filePaths;
        bool isScanning = false;
    };
    struct Actions {
        std::function<void(LibraryAddAction)> onAction;
        std::function<void()> onRefresh;
        std::function<void()> onManageSources;
        // Whether the radio link entry can be offered (the add-station sheet exists).
        bool radioLinkAvailable = false;
    };

    MusicFolderBar(ProviderContainer* container, Actions actions, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return inputs_; }
    bool isCompact() const { return compact_; }
    QString summaryText() const;
    LoudnessAlignChip* chip() const { return chip_; }
    QMenu* addMenu() const { return menu_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void refreshTexts();
    void refreshLayout();
    void refreshScanning();

    Actions actions_;
    Inputs inputs_;
    bool compact_ = false;
    QWidget* summary_ = nullptr;
    QWidget* title_ = nullptr;
    ElidedLabel* titleLabel_ = nullptr;
    ElidedLabel* summaryLabel_ = nullptr;
    LoudnessAlignChip* chip_ = nullptr;
    QToolButton* add_ = nullptr;
    QGraphicsOpacityEffect* addFade_ = nullptr;
    QMenu* menu_ = nullptr;
    IconButton* rescan_ = nullptr;
    BusySpinner* spinner_ = nullptr;
};

}  // namespace torvelina::library
