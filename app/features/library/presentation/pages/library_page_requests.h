#pragma once
// The library page's answers to the rest of the program: opening an album, a section or a
// track's folder when another screen asks (each request acts once, after the current frame, and
// is set back to none), following the playing track in the tracks and folder lists, and the
// system back that steps out of what the page has open. Lives as long as its page.

#include "app/core/navigation/back_handlers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace torvelina::library {

class LibraryPage;

class LibraryPageRequests : public QObject {
    Q_OBJECT
public:
    static constexpr int kRevealScrollDelayMs = 350;

    LibraryPageRequests(LibraryPage* page, ProviderContainer* container);
    ~LibraryPageRequests() override;

    void openRequestedAlbum(const std::optional<QString>& key);
    void openRequestedSection(const std::optional<LibrarySection>& section);
    void showInFolder(const std::optional<RevealFolderRequest>& request);
    // The page's system back: true when it consumed the press.
    bool takeSystemBack();
    bool albumFromRequest() const { return albumFromRequest_; }
    // The user left the requested album some other way (a card, the header's back).
    void forgetAlbumRequest() { albumFromRequest_ = false; }

private:
    void applySectionRequest();
    void currentTrackChanged(const std::optional<QString>& id);

    LibraryPage* page_;
    ProviderContainer* container_;
    bool albumFromRequest_ = false;
    std::optional<QString> currentId_;
    Subscription album_;
    Subscription section_;
    Subscription reveal_;
    Subscription current_;
    std::shared_ptr<BackHandlers> backHandlers_;
    std::unique_ptr<BackHandlerRegistration> backRegistration_;
};

}  // namespace torvelina::library
