/*
 * Builds skins from constant colour tables and derives changed copies from them; no method here
 * alters the skin it is called on. The selectable skins and the two studio bases are
 * function-local statics, made through one helper on first use. The studio skin is a copy of a
 * base under a new id, and the accent, monochrome and richness methods each return a further copy,
 * so they can be chained. Names and descriptions are looked up by id at each call and so follow
 * the text table in force.
 */
#include "app/core/skins/player_skin.h"

#include "app/core/localization/l10n.h"

#include <algorithm>

namespace torvelina {

namespace {

// fromRgba takes the top byte as alpha, so a constant without its leading FF would come out fully
// transparent.
QColor rgb(QRgb value) { return QColor::fromRgba(value); }

// QColor takes alpha in 0..1 and glowColor passes a product that may exceed it, hence the clamp.
QColor atOpacity(const QColor& c, double opacity) {
    QColor out = c;
    out.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return out;
}

// The tables below fill this by position. Swapping two QRgb members would still compile and
// silently exchange those colours in every skin.
struct Colours {
    QRgb accent;
    double glowOpacity;
    QRgb background, surface, border, textPrimary, textSecondary, textMuted;
};

// The glow is not a colour of its own but the accent at the table's opacity. Fields not set here
// (glowStrength, animatedVisuals, quiet) keep the defaults of PlayerSkin, which mean full
// decoration.
PlayerSkin make(const char* id, const char* icon, const Colours& c, const char* titleFont,
                const char* bodyFont, bool reactiveTitle, SkinBackground background) {
    PlayerSkin s;
    s.id = QString::fromUtf8(id);
    // The icons are emoji, so they need UTF-8; the font names are read as Latin-1.
    s.icon = QString::fromUtf8(icon);
    s.accent = rgb(c.accent);
    s.accentGlow = atOpacity(s.accent, c.glowOpacity);
    s.background = rgb(c.background);
    s.surface = rgb(c.surface);
    s.border = rgb(c.border);
    s.textPrimary = rgb(c.textPrimary);
    s.textSecondary = rgb(c.textSecondary);
    s.textMuted = rgb(c.textMuted);
    s.titleFont = QString::fromLatin1(titleFont);
    s.bodyFont = QString::fromLatin1(bodyFont);
    s.reactiveTitle = reactiveTitle;
    s.backgroundBuilder = background;
    return s;
}

// The flat fill repeats the table's background colour. The two must agree, because withRichness
// rebuilds the fill from the background field and the page would otherwise change colour.
const PlayerSkin& consoleSkin() {
    static const PlayerSkin skin =
        make("console", "🎛",
             {0xFF6EA8DC, 0.35, 0xFF232323, 0xFF2E2E2E, 0xFF4A4A4A, 0xFFDCDCDC, 0xFFA0A0A0, 0xFF6E6E6E},
             "Montserrat", "Consolas", false, SkinBackground::flatFill(rgb(0xFF232323)));
    return skin;
}

const PlayerSkin& benchSkin() {
    static const PlayerSkin skin =
        make("bench", "📟",
             {0xFF8CE0A8, 0.3, 0xFF000000, 0xFF0A0A0A, 0xFF2A2A2A, 0xFFE6E6E6, 0xFF9AA79E, 0xFF555B57},
             "Consolas", "Consolas", false, SkinBackground::flatFill(rgb(0xFF000000)));
    return skin;
}

}  // namespace

// The first entry is what byId falls back to, so "torvelina" has to stay in front. Patterned
// backgrounds leave their colour unset, since just the flat kind paints with it.
const QList<PlayerSkin>& PlayerSkin::all() {
    static const QList<PlayerSkin> skins{
        make("torvelina", "🔥",
             {0xFFDAA520, 0.5, 0xFF0A0A0A, 0xFF1A1510, 0xFF5A2D0C, 0xFFF5E6D3, 0xFFA89880, 0xFF6B5D50},
             "Cinzel", "Montserrat", true, {SkinBackgroundKind::leather, {}}),
        make("minimal", "⚪",
             {0xFFE0E0E0, 0.35, 0xFF121212, 0xFF1E1E1E, 0xFF333333, 0xFFF5F5F5, 0xFF9E9E9E, 0xFF616161},
             "Montserrat", "Montserrat", false, {SkinBackgroundKind::minimalGradient, {}}),
        make("renaissance", "🏛️",
             {0xFFC5A55A, 0.45, 0xFF0A0404, 0xFF2A1515, 0xFF3A1515, 0xFFF5E8D0, 0xFFB09878, 0xFF6B5040},
             "Cinzel", "Montserrat", false, {SkinBackgroundKind::renaissance, {}}),
        make("cyber", "⚡",
             {0xFF00E5FF, 0.35, 0xFF060612, 0xFF0A0A20, 0xFF151530, 0xFFE0F0FF, 0xFF6090B0, 0xFF304060},
             "Montserrat", "Montserrat", false, {SkinBackgroundKind::cyber, {}}),
        make("vintage", "📻",
             {0xFFD47B2A, 0.4, 0xFF0C0804, 0xFF211A10, 0xFF3A2510, 0xFFF0DCC0, 0xFFA08060, 0xFF6B5030},
             "Montserrat", "Montserrat", false, {SkinBackgroundKind::vintage, {}}),
    };
    return skins;
}

// An empty or unknown id ends at the fallback. So do "studio", "bench" and "console", which are
// not in the list; SkinNotifier::baseFor handles those before calling this.
PlayerSkin PlayerSkin::byId(const QString& id) {
    for (const PlayerSkin& skin : all())
        if (skin.id == id) return skin;
    return all().front();
}

PlayerSkin PlayerSkin::studioBase(StudioPreset preset) {
    return preset == StudioPreset::bench ? benchSkin() : consoleSkin();
}

// Both presets get the same id, so whatever is stored per skin id, such as the user's accent, is
// shared between them. The decoration fields are set to their full values here, and withRichness
// reduces them afterwards.
PlayerSkin PlayerSkin::studioFor(StudioPreset preset) {
    PlayerSkin skin = studioBase(preset);
    skin.id = QStringLiteral("studio");
    skin.icon = preset == StudioPreset::bench ? QStringLiteral("📟") : QStringLiteral("🎛");
    skin.glowStrength = 1.0;
    skin.animatedVisuals = true;
    skin.quiet = false;
    return skin;
}

// The new glow keeps the alpha of the old one: an accent of red on "torvelina" gives a red glow at
// about 0.5.
PlayerSkin PlayerSkin::withAccent(const QColor& color) const {
    PlayerSkin copy = *this;
    copy.accent = color;
    copy.accentGlow = atOpacity(color, accentGlow.alphaF());
    return copy;
}

// The grey is the weighted brightness of the primary text. For "torvelina", 0xF5E6D3 gives 0.299 x
// 0.961 + 0.587 x 0.902 + 0.114 x 0.827, about 0.91. Just the accent and its glow change;
// background, border and text colours keep their tint.
PlayerSkin PlayerSkin::withoutColor() const {
    const double level = std::clamp(
        0.299 * textPrimary.redF() + 0.587 * textPrimary.greenF() + 0.114 * textPrimary.blueF(), 0.0, 1.0);
    return withAccent(QColor::fromRgbF(float(level), float(level), float(level), 1.0f));
}

// Apply this to a fresh skin, not to an earlier result: the glow factor multiplies what is there,
// so "usual" twice gives 0.55 x 0.55 = 0.3025, and a pattern replaced by a flat fill cannot come
// back.
PlayerSkin PlayerSkin::withRichness(SkinRichness richness) const {
    PlayerSkin copy = *this;
    copy.reactiveTitle = reactiveTitle && richness == SkinRichness::everything;
    // The comparison depends on the order in which the enumerators of SkinRichness are declared.
    if (richness < SkinRichness::rich) copy.backgroundBuilder = SkinBackground::flatFill(background);
    double factor = 1.0;
    switch (richness) {
        case SkinRichness::bare:
            factor = 0.0;
            break;
        case SkinRichness::simple:
            factor = 0.25;
            break;
        case SkinRichness::usual:
            factor = 0.55;
            break;
        case SkinRichness::rich:
            factor = 0.8;
            break;
        case SkinRichness::everything:
            factor = 1.0;
            break;
    }
    copy.glowStrength = glowStrength * factor;
    copy.animatedVisuals = richness != SkinRichness::bare;
    copy.quiet = richness == SkinRichness::bare;
    return copy;
}

// With a glowStrength of 0.55, a requested opacity of 0.5 becomes 0.275; at "bare" the result is
// fully transparent.
QColor PlayerSkin::glowColor(double opacity) const { return atOpacity(accent, opacity * glowStrength); }

// An id without a branch is returned as it stands, while description gives an empty string for it.
QString PlayerSkin::name() const {
    const AppLocalizations& t = L10n::current();
    if (id == QLatin1String("torvelina")) return t.skinNameTorvelina();
    if (id == QLatin1String("minimal")) return t.skinNameMinimal();
    if (id == QLatin1String("renaissance")) return t.skinNameRenaissance();
    if (id == QLatin1String("cyber")) return t.skinNameCyber();
    if (id == QLatin1String("vintage")) return t.skinNameVintage();
    if (id == QLatin1String("bench")) return t.skinNameBench();
    if (id == QLatin1String("studio")) return t.skinNameStudio();
    return id;
}

QString PlayerSkin::description() const {
    const AppLocalizations& t = L10n::current();
    if (id == QLatin1String("torvelina")) return t.skinDescTorvelina();
    if (id == QLatin1String("minimal")) return t.skinDescMinimal();
    if (id == QLatin1String("renaissance")) return t.skinDescRenaissance();
    if (id == QLatin1String("cyber")) return t.skinDescCyber();
    if (id == QLatin1String("vintage")) return t.skinDescVintage();
    if (id == QLatin1String("bench")) return t.skinDescBench();
    if (id == QLatin1String("studio")) return t.skinDescStudio();
    return {};
}

}  // namespace torvelina
