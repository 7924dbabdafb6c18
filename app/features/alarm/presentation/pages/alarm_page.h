#pragma once
// The alarms: a header with the title and the add button, a notice that alarms ring only while
// the program runs, and one card per alarm in time order (or a word that there are none). It is a
// page of the desktop home, and a page of its own with a back button when opened from the
// settings. Without scheduling support it is read-only.

#include "app/features/alarm/presentation/providers/alarm_list_notifier.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace torvelina {

class IconButton;

namespace alarm {

class AddAlarmSheet;
class AlarmCard;

class AlarmPage : public QWidget {
    Q_OBJECT
public:
    // `showBackButton`: the page stands alone and its back button closes it (`onBack`, else the
    // page stack it lies on goes back).
    AlarmPage(ProviderContainer& container, bool showBackButton, QWidget* parent = nullptr);

    void setOnBack(std::function<void()> onBack) { onBack_ = std::move(onBack); }

    // Opens the add-alarm sheet for a new alarm, or to edit one; the sheet while it is open.
    AddAlarmSheet* openSheet(std::optional<AlarmModel> editAlarm = std::nullopt);
    AddAlarmSheet* sheet() const;
    QList<AlarmCard*> cards() const { return cards_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void follow(const AlarmList& alarms);
    void rebuildCards();
    void refreshTexts();
    void goBack();
    AlarmListNotifier& notifier() const;

    ProviderContainer& container_;
    bool showBackButton_;
    bool supported_;
    AlarmList alarms_;
    std::function<void()> onBack_;
    IconButton* back_ = nullptr;
    QLabel* title_;
    IconButton* add_ = nullptr;
    QWidget* notice_;
    QLabel* noticeText_;
    QWidget* empty_;
    QLabel* emptyTitle_;
    QLabel* emptyHint_;
    QScrollArea* scroll_;
    QVBoxLayout* cardColumn_;
    QList<AlarmCard*> cards_;
    QPointer<AddAlarmSheet> sheet_;
    Subscription list_;
};

}  // namespace alarm
}  // namespace torvelina
