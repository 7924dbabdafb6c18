#pragma once
// What a library tab shows before its own content: the permission view, a progress ring while
// the library loads, the error view (the tracks tab only), the empty-library view, and otherwise
// the tab's content. The playlists and cloud tabs do not depend on the library and always show
// their content.

#include "app/features/library/domain/library_section.h"
#include "app/features/library/domain/library_state.h"

#include <QStackedWidget>

#include <functional>

class QLabel;

namespace torvelina::library {

enum class SectionView { permission, loading, error, empty, content };

// Which view a tab shows for a library state, first match wins.
SectionView sectionViewFor(LibrarySection section, const LibraryState& state);

class LibrarySectionFrame : public QStackedWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> grantAccess;
        std::function<void()> openSettings;
        std::function<void()> retry;
        std::function<void()> openCloud;
    };

    LibrarySectionFrame(LibrarySection section, QWidget* content, Actions actions, QWidget* parent = nullptr);

    void setLibraryState(const LibraryState& state);
    SectionView view() const { return view_; }
    LibrarySection section() const { return section_; }
    QWidget* content() const { return content_; }

protected:
    bool event(QEvent* event) override;

private:
    void refreshTexts();

    LibrarySection section_;
    QWidget* content_;
    Actions actions_;
    SectionView view_ = SectionView::content;
    std::optional<QString> error_;
    QWidget* permission_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* errorView_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* permissionText_ = nullptr;
    QLabel* errorText_ = nullptr;
};

}  // namespace torvelina::library
