#pragma once
// The appearance page: the studio card, then one card per built-in skin in its own look. A tap
// on a skin's card switches the whole window to it (nothing when it is the current one); the
// studio card makes the studio skin current with the stored preset when another skin is in use,
// and opens the studio page.

#include <QList>
#include <QWidget>

class QLabel;

namespace torvelina {
class IconButton;
class ProviderContainer;
}  // namespace torvelina

namespace torvelina::player {

class SkinCard;
class StudioCard;

class SkinSelectionPage : public QWidget {
    Q_OBJECT
public:
    explicit SkinSelectionPage(ProviderContainer* container, QWidget* parent = nullptr);

    StudioCard* studioCard() const { return studio_; }
    const QList<SkinCard*>& skinCards() const { return cards_; }
    SkinCard* skinCard(const QString& id) const;
    IconButton* backButton() const { return back_; }
    QLabel* title() const { return title_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void openStudio();

    ProviderContainer* container_;
    IconButton* back_;
    QLabel* title_;
    StudioCard* studio_;
    QList<SkinCard*> cards_;
};

// Slides the page in from the right on the page stack of `context`.
void openSkinSelectionPage(QWidget* context, ProviderContainer* container);

}  // namespace torvelina::player
