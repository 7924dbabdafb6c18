#pragma once
// One row of a settings section: an icon, a title, an optional subtitle, and either a switch
// (`toggle`) or the whole row as a button (`tap`). Enter and Space act like a click.

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace torvelina {

enum class SettingsTileType { toggle, tap };

class SettingsTile : public QWidget {
    Q_OBJECT
public:
    SettingsTile(SettingsTileType type, const QString& icon, QWidget* parent = nullptr);

    SettingsTileType type() const { return type_; }
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    QString title() const;
    QString subtitle() const;
    // The switch's value (toggle tiles); setting it does not call the change handler.
    void setValue(bool value);
    bool value() const;
    QCheckBox* toggleSwitch() const { return switch_; }

signals:
    void toggled(bool value);
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void activate();
    void restyle();

    SettingsTileType type_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* subtitle_;
    QCheckBox* switch_ = nullptr;
};

}  // namespace torvelina
