// Every character of every table has a glyph in the interface's fonts: "Montserrat" and "Cinzel"
// with the stand-ins and script faces behind them. A character none of them draws would show as
// an empty box.

#include "app/core/theme/app_fonts.h"
#include "app/l10n/app_localizations_catalog.h"
#include "app/l10n/app_localizations_registry.h"
#include "app/l10n/lookup_app_localizations.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <set>

using torvelina::AppFonts;

namespace {

// The glyph runs of `text` drawn in `family`, with Qt's font merging as the screens get it.
QList<QGlyphRun> glyphRuns(const QString& text, const QString& family) {
    // Only the family is asked for. Any other face that appears in the runs was brought in by font
    // merging, which is what these tests look at.
    QFont font(family);
    font.setPixelSize(16);
    QTextLayout layout(text, font);
    // QTextLayout has glyph runs only for lines created between beginLayout and endLayout, so one
    // line is laid out even though nothing is painted.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

// An empty text has no runs and so counts as drawn.
bool drawsEveryGlyph(const QString& text, const QString& family) {
    for (const QGlyphRun& run : glyphRuns(text, family)) {
        for (quint32 index : run.glyphIndexes())
            if (index == 0) return false;  // glyph 0 is the face's empty box
    }
    return true;
}

// The distinct characters of a table's texts, line breaks and spaces aside.
QList<uint> charactersOf(const AppLocalizations& table) {
    // The set removes repeats across all members. toUcs4 joins surrogate pairs, so a character
    // beyond U+FFFF is checked as one character and not as two halves.
    std::set<uint> seen;
    for (const auto& member : torvelina::l10n::allMemberTexts(table)) {
        for (uint code : member.text.toUcs4())
            if (code != '\n' && !QChar::isSpace(code)) seen.insert(code);
    }
    return QList<uint>(seen.begin(), seen.end());
}

// Looks at the first run only, so it suits texts that one face draws from start to end. The result
// is an empty string when there are no runs.
QString familyDrawing(const QString& text, const QString& family) {
    const QList<QGlyphRun> runs = glyphRuns(text, family);
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

}  // namespace

TEST(GlyphCoverage, EveryCharacterOfEveryTableHasAGlyph) {
    AppFonts::ensureLoaded();
    const QStringList codes = torvelina::l10n::languagesWithOwnTable();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GE(codes.size(), 2);
    for (const QString& code : codes) {
        // The language selects the script faces behind both families, so it has to be set before
        // any text of that table is laid out.
        AppFonts::useLanguage(code);
        const auto table = torvelina::l10n::lookupAppLocalizations(code).value();
        const QList<uint> characters = charactersOf(*table);
        QString all;
        for (uint c : characters) all += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        // All characters are laid out together first, which is enough when nothing is missing.
        // Only on a failure are they tried one by one, to name each missing character: é would be
        // reported as U+00E9.
        for (const QString& family : {QStringLiteral("Montserrat"), QStringLiteral("Cinzel")}) {
            if (drawsEveryGlyph(all, family)) continue;
            for (uint c : characters) {
                const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
                EXPECT_TRUE(drawsEveryGlyph(one, family))
                    << code.toStdString() << ": " << family.toStdString() << " has no glyph for U+"
                    << QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')).toStdString();
            }
        }
    }
    // The font language is shared state too; an empty code clears it for the tests that follow.
    AppFonts::useLanguage(QString());
}

TEST(GlyphCoverage, ScriptsComeFromTheirFacesWithTheLanguagesHanForms) {
    AppFonts::ensureLoaded();
    struct Case {
        const char* language;
        const char* text;
        const char* face;
    };
    // 直 is a single code point in Japanese and Chinese text alike, so for that pair only the
    // language can decide the face.
    const Case cases[] = {
        {"hy", "Հայերեն", "Noto Sans Armenian"}, {"ja", "日本語", "Noto Sans CJK JP"},
        {"ko", "한국어", "Noto Sans CJK KR"},    {"zh", "简体中文", "Noto Sans CJK SC"},
        {"ja", "直", "Noto Sans CJK JP"},        {"zh", "直", "Noto Sans CJK SC"},
    };
    for (const Case& c : cases) {
        AppFonts::useLanguage(QString::fromLatin1(c.language));
        for (const QString& family : {QStringLiteral("Montserrat"), QStringLiteral("Cinzel")}) {
            EXPECT_EQ(familyDrawing(QString::fromUtf8(c.text), family), QString::fromLatin1(c.face))
                << c.language << " " << c.text << " in " << family.toStdString();
        }
    }
    AppFonts::useLanguage(QString());
    // The code is passed in, so the answer for Korean holds although the language was just
    // cleared. Only the first two faces and their order are fixed here.
    EXPECT_EQ(AppFonts::scriptFaces(QStringLiteral("ko")).mid(0, 2),
              (QStringList{QStringLiteral("Noto Sans Armenian"), QStringLiteral("Noto Sans CJK KR")}));
}
