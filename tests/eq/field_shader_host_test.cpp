// The visual fields' GLSL host: a program that does not compile (or no OpenGL at all) latches that
// field onto the CPU with one log line and never blanks it, and where a context can be made the
// GLSL and CPU pictures of the same floats look alike.

#include "app/features/eq/presentation/widgets/field_drawing.h"
#include "app/features/eq/presentation/widgets/field_shader_host.h"
#include "app/features/eq/presentation/widgets/reverb_field.h"
#include "tests/app/support/recording_log_output.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace torvelina {
namespace {

using namespace std::chrono_literals;

// The shader's 13 floats in order: the first two are the picture's width and height, the last is
// the live flag.
const std::vector<float> kReverb{400, 200, 1.3f, 0.7f, 0.6f, 0.3f, 0.5f, 0.6f, 0.4f, 0.87f, 0.38f, 0.9f, 1.0f};

// Takes over the global log output for its lifetime and puts the previous one back in the
// destructor, so an ASSERT that leaves a test early cannot leave the recorder installed for later
// tests. Declared before the host in each test, it also outlives it.
class LogCapture {
public:
    LogCapture() : previous_(Log::output()), log_(std::make_shared<testing::RecordingLogOutput>()) {
        Log::setOutput(log_);
    }
    ~LogCapture() { Log::setOutput(previous_); }
    QStringList entries() const { return log_->entries(); }

private:
    std::shared_ptr<LogOutput> previous_;
    std::shared_ptr<testing::RecordingLogOutput> log_;
};

// Whether this process can make an OpenGL context with a current offscreen surface at all
// (the offscreen platform can when it finds an X display).
bool openGlAvailable() {
    QOpenGLContext context;
    if (!context.create()) return false;
    QOffscreenSurface surface;
    // The surface has to match the context's format for makeCurrent() to work, and the format is
    // resolved in create(), so it must be set first.
    surface.setFormat(context.format());
    surface.create();
    return surface.isValid() && context.makeCurrent(&surface);
}

// The mean luminance of each of cols x rows cells.
std::vector<double> cellLuminance(const QImage& picture, int cols, int rows) {
    std::vector<double> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Cells are fractions of the picture, row by row, so pictures of different sizes can
            // be compared cell by cell. Multiplying before dividing spreads the starts: 400 px in
            // 6 columns begin at 0, 66, 133, 200, 266 and 333, each 66 wide. A few leftover
            // pixels, such as column 132, belong to no cell.
            const QRect cell(picture.width() * c / cols, picture.height() * r / rows, picture.width() / cols,
                             picture.height() / rows);
            cells.push_back(fieldPictureLuminance(picture.copy(cell)));
        }
    return cells;
}

TEST(FieldShaderHostTest, AProgramThatDoesNotCompileIsDrawnOnTheCpuWithOneLogLine) {
    LogCapture log;
    FieldShaderHost::Sources sources = FieldShaderHost::ownSources();
    // Index 2 is the reverb program; the other programs stay intact, which the gravity draw at the
    // end relies on.
    sources.fragments[2] = "void main() { this is not GLSL }";
    FieldShaderHost host(std::move(sources));

    const QImage cpu = renderFieldPicture(FieldProgram::reverb, kReverb);
    // Repeated so that rounds after the first go through the latch: they must give the same
    // picture and add nothing to the log, which is counted further down.
    for (int round = 0; round < 3; ++round) {
        const QImage drawn = drawFieldPicture(FieldProgram::reverb, kReverb, FieldDrawing::glsl, &host);
        ASSERT_FALSE(drawn.isNull()) << "round " << round;
        EXPECT_EQ(drawn, cpu) << "the CPU's picture, round " << round;
    }
    EXPECT_TRUE(host.failed(FieldProgram::reverb));

    // A field drawn through that host still lights the page under it.
    QWidget page;
    page.resize(400, 200);
    page.setAutoFillBackground(true);
    page.setPalette(QPalette(QColor(0x05, 0x06, 0x0C)));
    auto* field = new ReverbField(&page);
    // The field gets a plain pointer to the host. The page owns the field and is declared after
    // the host, so both are destroyed before it.
    field->setDrawing(FieldDrawing::glsl, &host);
    field->resize(page.size());
    field->setInputs(true, 0.7, ReverbPreset::hall, QList<double>(192, 0.8));
    std::chrono::microseconds t{0};
    field->onTick(t);
    // 40 ms is longer than the 32 ms step, so none of these ticks is skipped as too early.
    for (int i = 0; i < 10; ++i) field->onTick(t += 40ms);
    ASSERT_FALSE(field->picture().isNull());
    QImage shown(page.size(), QImage::Format_RGB32);
    page.render(&shown);
    QImage background(page.size(), QImage::Format_RGB32);
    background.fill(QColor(0x05, 0x06, 0x0C));
    // Compared with a plain fill of the page's own colour: a field that blanked itself would add
    // no light and miss the margin of 0.02.
    EXPECT_GT(fieldPictureLuminance(shown), fieldPictureLuminance(background) + 0.02);

    const QStringList entries = log.entries();
    // One entry covers the three rounds and all of the field's frames. It is also one where no
    // OpenGL exists, since that latches the field in the same way.
    ASSERT_EQ(entries.size(), 1) << entries.join("\n---\n").toStdString();
    EXPECT_TRUE(entries[0].contains(QStringLiteral("drawn on the CPU"))) << entries[0].toStdString();

    // The latch is per program: where OpenGL works, the gravity field still draws every pixel.
    const std::vector<float> gravity{400, 200, 2.0f, 0.8f, 0.6f, 0.2f};
    // A null picture here means that OpenGL cannot be used at all, so the checks below apply only
    // where a context could be made.
    const QImage other = host.draw(FieldProgram::gravity, gravity);
    if (!other.isNull()) {
        EXPECT_FALSE(host.failed(FieldProgram::gravity));
        EXPECT_EQ(other.size(), QSize(400, 200));
        EXPECT_EQ(log.entries().size(), 1);
    }
}

TEST(FieldShaderHostTest, OurProgramsAreInTheResources) {
    const FieldShaderHost::Sources sources = FieldShaderHost::ownSources();
    // Only looks for text in the sources and compiles nothing, so it runs without OpenGL too; an
    // empty source fails it.
    EXPECT_TRUE(sources.vertex.contains("corner"));
    for (const QByteArray& fragment : sources.fragments) EXPECT_TRUE(fragment.contains("uniform float u["));
}

TEST(FieldShaderHostTest, GlslAndCpuDrawTheSameLook) {
    if (!openGlAvailable()) GTEST_SKIP() << "no OpenGL context can be made here";
    LogCapture log;
    FieldShaderHost host(FieldShaderHost::ownSources());
    struct Case {
        const char* name;
        FieldProgram program;
        std::vector<float> uniforms;
    };
    std::vector<float> crystal(25, 0.0f);
    crystal[0] = 480;
    crystal[1] = 160;
    crystal[2] = 2.5f;
    crystal[3] = 0.9f;
    // Four leading floats, then 21 values in 4..24. The last eleven, floats 14 to 24, rise from
    // 0.6 to 0.9 while the first ten stay 0, so the input is uneven.
    for (int i = 10; i < 21; ++i) crystal[std::size_t(4 + i)] = 0.3f + 0.03f * float(i);
    std::vector<float> reverbCalm = kReverb;
    reverbCalm[4] = 0.25f;
    reverbCalm[5] = 0.0f;
    reverbCalm[12] = 0.0f;
    const std::vector<Case> cases{
        {"reverb", FieldProgram::reverb, kReverb},
        {"reverb calmer, not live", FieldProgram::reverb, reverbCalm},
        {"gravity", FieldProgram::gravity, {400, 200, 2.0f, 0.8f, 0.6f, 0.2f}},
        {"gravity wide", FieldProgram::gravity, {900, 120, 7.5f, 0.4f, 0.1f, 0.9f}},
        {"crystal light", FieldProgram::crystalLight, crystal},
    };
    for (const Case& c : cases) {
        const QImage glsl = host.draw(c.program, c.uniforms);
        ASSERT_FALSE(glsl.isNull()) << c.name << ": " << log.entries().join("\n").toStdString();
        EXPECT_EQ(glsl.size(), QSize(int(c.uniforms[0]), int(c.uniforms[1]))) << c.name << ": every pixel";
        const QImage cpu = renderFieldPicture(c.program, c.uniforms);
        const double whole = fieldPictureLuminance(cpu);
        // Guards the comparison below: two black pictures would agree with each other perfectly.
        EXPECT_GT(whole, 0.005) << c.name;
        // The tolerance grows with the brightness: a mean of 0.1 allows 0.01 + 0.01 = 0.02 either
        // way.
        EXPECT_NEAR(fieldPictureLuminance(glsl), whole, 0.01 + 0.1 * whole) << c.name;
        // Cell by cell, so that a picture upside down or mirrored shows.
        const std::vector<double> a = cellLuminance(glsl, 6, 3), b = cellLuminance(cpu, 6, 3);
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i], 0.02 + 0.15 * b[i]) << c.name << ", cell " << i;
    }
    // A program that had fallen back to the CPU would have left its line here.
    EXPECT_TRUE(log.entries().isEmpty()) << log.entries().join("\n").toStdString();
}

TEST(FieldShaderHostTest, AFieldDrawnWithGlslShowsEveryPixelOrTheCpuPicture) {
    ReverbField field;
    field.resize(400, 200);
    field.setInputs(true, 0.7, ReverbPreset::hall, QList<double>(192, 0.8));
    EXPECT_EQ(field.drawing(), kDefaultFieldDrawing);
    // Without a host argument the field uses the shared one, whose latch is read below.
    field.setDrawing(FieldDrawing::glsl);
    const QImage picture = field.picture();
    ASSERT_FALSE(picture.isNull());
    // GLSL draws every pixel; the CPU draws a quarter of the width and height, 400 x 200 becoming
    // 100 x 50. The size thus tells which of the two drew, and it must agree with the latch.
    EXPECT_TRUE(picture.size() == QSize(400, 200) || picture.size() == QSize(100, 50))
        << picture.width() << "x" << picture.height();
    EXPECT_EQ(picture.size() == QSize(400, 200), !FieldShaderHost::shared().failed(FieldProgram::reverb));
}

}  // namespace
}  // namespace torvelina
