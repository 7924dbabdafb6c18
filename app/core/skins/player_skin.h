#pragma once
// A skin: the look of the player screens, immutable. The built-in skins, the studio skin made
// from one of two presets, and the copies the user's choices make (own accent, monochrome,
// richness of decoration).

#include "app/core/skins/skin_background.h"
#include "app/core/skins/skin_options.h"

#include <QColor>
#include <QList>
#include <QString>

namespace torvelina {

struct PlayerSkin {
    QString id;
    QString icon;
    QColor accent;
    QColor accentGlow;
    QColor background;
    QColor surface;
    QColor border;
    QColor textPrimary;
    QColor textSecondary;
    QColor textMuted;
    QString titleFont;
    QString bodyFont;
    bool reactiveTitle = false;
    double glowStrength = 1.0;
    bool animatedVisuals = true;
    bool quiet = false;
    SkinBackground backgroundBuilder;

    // The five selectable skins, in the order they are offered.
    static const QList<PlayerSkin>& all();
    // The skin of `all` with that id, else "torvelina".
    static PlayerSkin byId(const QString& id);
    // The bases of the studio skin ("console", "bench"): never published under their own id.
    static PlayerSkin studioBase(StudioPreset preset);
    // The studio skin on a preset's base.
    static PlayerSkin studioFor(StudioPreset preset);

    PlayerSkin withAccent(const QColor& color) const;
    // Accent turned into the grey of the primary text.
    PlayerSkin withoutColor() const;
    PlayerSkin withRichness(SkinRichness richness) const;
    // The accent at `opacity` x glowStrength.
    QColor glowColor(double opacity) const;

    // Localized through the text table in force.
    QString name() const;
    QString description() const;

    bool operator==(const PlayerSkin&) const = default;
};

}  // namespace torvelina
