/*
 * Builds the sheet that offers four sources for adding to a playlist and turns the choice into a
 * name. A clicked entry closes the sheet with the fixed name of its source, not with the
 * translated label, and playlistAddSourceNamed() turns that name back into the enum value. The
 * names therefore have to stay unique and go through the same pair of functions both ways. Texts
 * and colours are read once, while the menu is built, so a new language or skin shows only in a
 * newly built menu.
 */
#include "app/features/library/presentation/widgets/playlist_add_menu.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/l10n/app_localizations.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

// The values playlistAddSourceNamed() searches. A new source has to be added here as well as to
// the switch and to the menu's entries; if it is left out here, its name cannot be turned back
// into a value.
constexpr PlaylistAddSource kAddSources[] = {PlaylistAddSource::libraryTracks, PlaylistAddSource::libraryFolder,
                                             PlaylistAddSource::computerFiles, PlaylistAddSource::computerFolder};

// One entry: icon, title and dimmed subtitle, as tall as its texts need. Not a QPushButton, so
// the window's button rules (padding, a minimum height) leave its layout alone.
class AddMenuEntry : public QAbstractButton {
public:
    // `parent` must not be null, since its pixel ratio is read to render the icon sharply. The
    // skin is used only during construction, and the one colour needed later is copied into
    // `hover_`.
    AddMenuEntry(QWidget* parent, const QString& title, const QString& subtitle, MaterialIcon icon, const PlayerSkin& skin)
        : QAbstractButton(parent), hover_(skin.border) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(title);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 8, 10, 8);
        auto* glyph = new QLabel(this);
        glyph->setPixmap(MaterialIcons::pixmap(icon, 24, skin.accent, parent->devicePixelRatioF()));
        row->addWidget(glyph);
        row->addSpacing(10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* top = new QLabel(title, this);
        top->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 600;").arg(skin.textPrimary.name()));
        auto* bottom = new QLabel(subtitle, this);
        bottom->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(skin.textMuted.name()));
        texts->addWidget(top);
        texts->addWidget(bottom);
        row->addLayout(texts, 1);
        // The labels cover most of the entry. Letting the mouse through them makes a click on the
        // icon or a text reach the button.
        for (QLabel* label : {glyph, top, bottom}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // At rest the entry paints nothing, so the sheet shows through. The pointer, a press or
    // keyboard focus each bring up the same rounded background, and the labels draw themselves
    // over it as children.
    void paintEvent(QPaintEvent*) override {
        if (!underMouse() && !isDown() && !hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(hover_);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    // paintEvent() depends on underMouse(), so entering and leaving each ask for a repaint;
    // otherwise the background could appear late or linger.
    void enterEvent(QEnterEvent* event) override {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    QColor hover_;
};

}  // namespace

// These names are identifiers, not texts for the user: they travel as the sheet's result and form
// the entries' object names, so translating or changing one affects both uses.
QString playlistAddSourceName(PlaylistAddSource source) {
    switch (source) {
        case PlaylistAddSource::libraryTracks: return QStringLiteral("fromLibrary");
        case PlaylistAddSource::libraryFolder: return QStringLiteral("folderFromLibrary");
        case PlaylistAddSource::computerFiles: return QStringLiteral("filesFromComputer");
        case PlaylistAddSource::computerFolder: return QStringLiteral("folderFromComputer");
    }
    // Reached only for a value outside the four enumerators; it yields a null string.
    return {};
}

// The inverse of playlistAddSourceName(), found by comparing with each source's name, so there is
// no second table to keep in step. The match is exact and case-sensitive: "fromLibrary" gives
// libraryTracks, while "fromlibrary" or an empty string gives no value.
std::optional<PlaylistAddSource> playlistAddSourceNamed(const QString& name) {
    for (const PlaylistAddSource source : kAddSources) {
        if (playlistAddSourceName(source) == name) return source;
    }
    return std::nullopt;
}

PlaylistAddMenu::PlaylistAddMenu(GlassBottomSheet* sheet, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playlistAddMenu"));
    // The parent is preferred for looking up the language and the skin; the menu itself serves
    // only when it has none.
    const AppLocalizations& t = AppLocalizations::of(parent ? parent : this);
    const PlayerSkin& skin = SkinScope::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 10, 18, 14);
    auto* handle = new QFrame(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(skin.textMuted.name()));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* title = new QLabel(t.addToPlaylist(), this);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(skin.textPrimary.name()));
    column->addWidget(title);
    // The order here is the order on screen, and the divider below relies on it.
    const std::tuple<PlaylistAddSource, QString, QString, MaterialIcon> entries[] = {
        {PlaylistAddSource::libraryTracks, t.fromLibrary(), t.pickIndividualTracks(), icons::libraryMusicOutlined},
        {PlaylistAddSource::libraryFolder, t.folderFromLibrary(), t.pickScannedFolder(), icons::folderOutlined},
        {PlaylistAddSource::computerFiles, t.filesFromComputer(), t.addOneOrMoreFiles(), icons::audioFileOutlined},
        {PlaylistAddSource::computerFolder, t.folderFromComputer(), t.addAllTracksWithSubfolders(),
         icons::createNewFolderOutlined},
    };
    for (const auto& [source, top, bottom, icon] : entries) {
        // The line goes in before the first computer entry, which leaves two library entries above
        // it and two computer entries below. Reordering the entries would move it.
        if (source == PlaylistAddSource::computerFiles) {
            auto* divider = new QFrame(this);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(skin.border.name()));
            column->addWidget(divider);
        }
        auto* entry = new AddMenuEntry(this, top, bottom, icon, skin);
        const QString name = playlistAddSourceName(source);
        entry->setObjectName(QStringLiteral("addMenu_") + name);
        // The handler copies the name and the sheet pointer, so it does not depend on the loop's
        // variables. Without a sheet a click does nothing; otherwise the sheet must live for as
        // long as the entries can be clicked.
        connect(entry, &QAbstractButton::clicked, this, [sheet, name] {
            if (sheet) sheet->close(QVariant(name));
        });
        column->addWidget(entry);
    }
}

}  // namespace torvelina::library
