#pragma once
// The sheet in which the user makes or edits one alarm: time, label, repeat days (kept in the
// order chosen), sound file and wake-up station. It builds the alarm and hands it to the save
// action it was given; a failed save is told in a dialog and everything entered stays. It stores
// nothing itself.

#include "app/features/alarm/data/models/alarm_model.h"
#include "app/features/radio/domain/radio_station.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace torvelina {

class BusySpinner;
class ElidedLabel;
class IconButton;
class LabelledButton;

namespace alarm {

class AddAlarmSheet : public QWidget {
    Q_OBJECT
public:
    // What the opener gives the sheet.
    struct Setup {
        AlarmCategory initialCategory = AlarmCategory::alarm;
        std::optional<AlarmModel> editAlarm;
        std::optional<QString> initialSoundPath;
        std::optional<QString> initialLabel;
        std::function<QCoro::Task<Result<void>>(AlarmModel alarm)> onSave;
        // Closes the sheet once the alarm is saved.
        std::function<void()> close;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        // The favourite stations, read when the user picks one.
        std::function<QList<radio::RadioStation>()> favorites;
    };
    // The extensions the sound dialog offers.
    static const QStringList kSoundExtensions;

    using PickTime = std::function<void(QWidget* parent, QTime initial, std::function<void(QTime)> chosen)>;
    using PickSound = std::function<std::optional<QString>(QWidget* parent, const QString& title)>;
    // Offers the favourites; calls `chosen` with the one the user took.
    using PickStation = std::function<void(QWidget* parent, const QList<radio::RadioStation>& favorites,
                                           const QString& chosenUrl,
                                           std::function<void(radio::RadioStation)> chosen)>;

    explicit AddAlarmSheet(Setup setup, QWidget* parent = nullptr);

    // The standard pickers are dialogs; tests answer in their place.
    void setPickTime(PickTime pick) { pickTime_ = std::move(pick); }
    void setPickSound(PickSound pick) { pickSound_ = std::move(pick); }
    void setPickStation(PickStation pick) { pickStation_ = std::move(pick); }

    void pickTime();
    void pickSound();
    void pickStation();
    void toggleDay(int day);
    void save();

    int hour() const { return hour_; }
    int minute() const { return minute_; }
    const QList<std::int64_t>& repeatDays() const { return repeatDays_; }
    const std::optional<QString>& soundPath() const { return soundPath_; }
    bool saving() const { return saving_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    static QCoro::Task<> runSave(QPointer<AddAlarmSheet> self, AlarmModel alarm);
    AlarmModel built();
    void refresh();

    Setup setup_;
    int hour_ = 0;
    int minute_ = 0;
    QString label_;
    AlarmCategory category_;
    QList<std::int64_t> repeatDays_;
    std::optional<QString> soundPath_;
    std::optional<QString> radioUrl_;
    std::optional<QString> radioName_;
    bool saving_ = false;
    PickTime pickTime_;
    PickSound pickSound_;
    PickStation pickStation_;

    QLabel* title_;
    QLabel* time_;
    QLineEdit* labelField_;
    QList<QWidget*> dayChips_;
    QWidget* songIcon_;
    QLabel* songCaption_;
    ElidedLabel* songName_;
    IconButton* songEnd_;
    IconButton* clearSong_;
    QLabel* radioCaption_;
    ElidedLabel* radioNameLabel_;
    IconButton* radioEnd_;
    IconButton* clearRadio_;
    QLabel* note_;
    LabelledButton* saveButton_;
    BusySpinner* spinner_;
};

}  // namespace alarm
}  // namespace torvelina
