#pragma once
// Who made the player and why: the logo, the dedication, the mission, the creators, the
// principles, the community buttons the build has addresses for, the version and the licences
// of the libraries the program is built on. Seven quick clicks on the logo open the stream
// relay page, which no menu offers.

#include "app/features/library/domain/secret_door.h"
#include "app/features/library/presentation/pages/about_links.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace torvelina::library {

class AboutPage : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<AboutLink> links = aboutLinksOfBuild();
        std::function<SecretDoor::TimePoint()> clock = [] { return std::chrono::steady_clock::now(); };
        // Opens an address outside the program; false when nothing opened it.
        std::function<bool(const QUrl&)> openUrl;
        // The page the door opens, pushed as a full page.
        std::function<QWidget*()> relayPage;
    };

    explicit AboutPage(bool showBack, QWidget* parent = nullptr);
    AboutPage(bool showBack, Options options, QWidget* parent = nullptr);

    // A click on the logo, as the door counts it.
    void tapLogo();
    QAbstractButton* logo() const { return logo_; }
    // The libraries named in the licences section, with their licences.
    static QStringList libraryLicences();

signals:
    void backRequested();

protected:
    bool event(QEvent* event) override;

private:
    void build();
    void openLink(const QString& address);
    void openRelayPage();

    bool showBack_;
    Options options_;
    SecretDoor door_;
    QAbstractButton* logo_ = nullptr;
    QWidget* body_ = nullptr;
};

}  // namespace torvelina::library
