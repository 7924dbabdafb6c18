// The free-curve editor over the equalizer controller: a click adds a node through which the
// whole curve passes and commits once, a drag commits once at its release, a cancelled drag
// commits nothing and puts the node back, the node limit selects the last node, Delete and the
// band panel's typed entries, navigator and locked shelves.

#include "app/features/eq/domain/eq_layers.h"
#include "app/features/eq/presentation/widgets/fluid_eq_band_panel.h"
#include "app/features/eq/presentation/widgets/fluid_eq_canvas.h"
#include "app/features/eq/presentation/widgets/fluid_eq_coordinates.h"
#include "app/features/eq/presentation/widgets/fluid_eq_editor.h"
#include "app/shared/widgets/icon_button.h"
#include "eq/support/eq_controller_rig.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace torvelina {
namespace {

using eq_test::ControllerRig;
using namespace fluid_eq;

// Drives the editor with synthetic mouse and key events and checks what reaches the equalizer
// document behind it. Each callback forwards the editor's request to the controller and then calls
// sync(), which copies the controller's new state back into the editor, so the loop runs from
// gesture to callback to controller to inputs. The commits counter rises only in onCommitNodes,
// which lets a test tell a preview from a commit. Tests that change the controller or
// canPlayShelves directly have to call sync() themselves before they look at the editor.
class FluidEqEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller = &rig.start();
        testing_support::runTask(controller->setEnabled(true));
        FluidEqEditor::Callbacks c;
        // The sync comes before the return, so the editor's inputs already hold the new node when
        // it receives the id.
        c.onAddNode = [this](double hz, double db, double q) {
            const QString id = controller->addNode(hz, db, q);
            sync();
            return id;
        };
        // Previews go straight into the controller and leave commits alone; the drag tests rely on
        // this to see a changed document with a count that has not moved.
        c.onPreviewNode = [this](const FluidEqEditor::NodePreview& p) {
            controller->previewNode({p.id, p.frequencyHz, p.gainDb, p.quality, p.shelfSlope});
            sync();
        };
        c.onPreviewGraphNode = [this](const QString& id, double hz, double db) {
            controller->previewGraphNode(id, hz, db);
            sync();
        };
        // Type changes, like the bypass below, run their own controller task and are not counted
        // in commits.
        c.onChangeNodeType = [this](const QString& id, eq::EqFilterType type) {
            testing_support::runTask(controller->changeNodeType(id, type));
            sync();
        };
        c.onToggleNodeBypass = [this](const QString& id) {
            testing_support::runTask(controller->toggleNodeBypass(id));
            sync();
        };
        c.onDeleteNode = [this](const QString& id) {
            ++deletes;
            testing_support::runTask(controller->deleteNode(id));
            sync();
        };
        c.onCommitNodes = [this] {
            ++commits;
            testing_support::runTask(controller->commitNodes());
            sync();
        };
        // The callbacks capture the fixture and are moved in, so c is not to be used after this
        // line.
        editor = std::make_unique<FluidEqEditor>(std::move(c));
        // A fixed size keeps the pixel grid the same for each test. The frequency and gain
        // tolerances below depend on how much one pixel covers.
        editor->resize(1000, 460);
        editor->show();
        QCoreApplication::processEvents();
        sync();
    }
    // Rebuilds the inputs from the current state on each call, since the editor sees only what it
    // was last given. The graph comes from the visual model, the preset name from the document.
    void sync() {
        FluidEqEditor::Inputs in;
        const EqVisualModel& model = rig.state().visualModel();
        in.graph.responsePoints = model.responsePoints;
        in.graph.corrections = model.correctionNodes;
        in.graph.effectiveNodes = model.effectiveNodes;
        in.graph.nodeCurveGainsDb = model.nodeCurveGainDb;
        in.presetName = rig.state().document().name();
        in.canPlayShelves = canPlayShelves;
        editor->setInputs(std::move(in));
    }
    QSizeF area() const { return QSizeF(editor->canvas()->size()); }
    // Turns a frequency and gain into canvas pixels with the same coordinate functions as the
    // graph. The size is read on each call, so the result follows a resize.
    QPointF at(double hz, double db) const {
        const QRectF rect = graphRect(area());
        return {xForFrequency(rect, hz), yForGain(rect, db)};
    }
    const QList<eq::EqParametricNode>& nodes() const { return rig.state().document().parametricNodes(); }
    // Gain of all the nodes together at one frequency. It differs from a node's own gainDb as soon
    // as a neighbour also acts there.
    double curveAt(double hz) const { return eq::EqLayers::gainDbAt(nodes(), hz, 48000); }
    // Presses, moves through the midpoint and stops at the target with the button still down, so a
    // test can look at the state in mid-drag. The caller sends the release, or cancels.
    void drag(QPointF from, QPointF to) {
        QTest::mousePress(editor->canvas(), Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(editor->canvas(), ((from + to) / 2).toPoint());
        QTest::mouseMove(editor->canvas(), to.toPoint());
    }
    int savedCount() const { return int(rig.documents->saves.size()); }

    // Declared before the editor and so destroyed after it: the editor's callbacks hold the
    // fixture and reach the controller that the rig provides.
    ControllerRig rig;
    EqController* controller = nullptr;
    std::unique_ptr<FluidEqEditor> editor;
    // Takes effect only at the next sync().
    bool canPlayShelves = true;
    int commits = 0;
    int deletes = 0;
};

TEST_F(FluidEqEditorTest, AClickAddsANodeThroughTheCurveAndCommitsOnce) {
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(1000, 6).toPoint());
    ASSERT_EQ(nodes().size(), 1);
    EXPECT_EQ(commits, 1);
    // Mouse events carry whole pixels, so the node lands near 1000 Hz and not exactly on it.
    EXPECT_NEAR(nodes()[0].frequencyHz, 1000, 10);
    EXPECT_NEAR(curveAt(nodes()[0].frequencyHz), 6.0, 0.1);
    EXPECT_EQ(editor->selectedNodeId(), nodes()[0].id);
    ASSERT_TRUE(editor->bandPanel()->isVisible());
    EXPECT_TRUE(editor->statusText().contains(QStringLiteral("  \u0394 +6.0 dB  Q 1.00")))
        << editor->statusText().toStdString();

    // A second click beside the first: the curve passes through the new gain there too.
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(1500, -2).toPoint());
    // Fatal on purpose, because nodes()[1] is read below.
    ASSERT_EQ(nodes().size(), 2);
    EXPECT_EQ(commits, 2);
    // The first node still lifts the curve near 1500 Hz, so the new node's own gain has to lie
    // below -2 for the sum to reach -2. That is why the curve is checked here and not gainDb.
    EXPECT_NEAR(curveAt(nodes()[1].frequencyHz), -2.0, 0.15);
    // A click on a node selects it and commits nothing.
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(nodes()[0].frequencyHz, curveAt(nodes()[0].frequencyHz)).toPoint());
    // The click aimed at the height of the summed curve and not at 6 dB, because the second node
    // has pulled the curve down at the first one's frequency and the handle sits on the curve.
    EXPECT_EQ(editor->selectedNodeId(), nodes()[0].id);
    EXPECT_EQ(commits, 2);
}

TEST_F(FluidEqEditorTest, ADragCommitsOnceAtItsRelease) {
    // Setup may have saved already, so only the growth from here on counts.
    const int savedBefore = savedCount();
    // Nothing lies under the press at 200 Hz, so the press itself adds a node and the same gesture
    // carries it on to 2000 Hz.
    drag(at(200, 0), at(2000, 4));
    ASSERT_EQ(nodes().size(), 1);
    EXPECT_TRUE(editor->draggingNodeId().has_value());
    EXPECT_EQ(commits, 0);
    EXPECT_NEAR(nodes()[0].frequencyHz, 2000, 30) << "the grabbed node follows the pointer";
    QTest::mouseRelease(editor->canvas(), Qt::LeftButton, {}, at(2000, 4).toPoint());
    EXPECT_EQ(commits, 1);
    EXPECT_FALSE(editor->draggingNodeId().has_value());
    EXPECT_GT(savedCount(), savedBefore);
    EXPECT_NEAR(curveAt(nodes()[0].frequencyHz), 4.0, 0.1);

    // Moving the existing node.
    drag(at(nodes()[0].frequencyHz, 4), at(500, -6));
    // The drag started at 4 dB, where the single node left the curve, so the press took hold of
    // that node.
    QTest::mouseRelease(editor->canvas(), Qt::LeftButton, {}, at(500, -6).toPoint());
    EXPECT_EQ(commits, 2);
    // Still one node: a press that missed the handle would have added a second.
    ASSERT_EQ(nodes().size(), 1);
    EXPECT_NEAR(nodes()[0].gainDb, -6.0, 0.1);
}

TEST_F(FluidEqEditorTest, EscOrLosingTheFocusCancelsADragAndPutsTheNodeBack) {
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(1000, 6).toPoint());
    ASSERT_EQ(commits, 1);
    // A copy, not a reference, since the previews below change the document in the state.
    const eq::EqDocument committed = rig.state().document();
    const int saved = savedCount();
    drag(at(nodes()[0].frequencyHz, 6), at(5000, -8));
    // Guards the later comparison: had the drag changed nothing, finding the old document again
    // would prove nothing.
    ASSERT_NE(rig.state().document(), committed) << "previewed while dragged";
    QTest::keyClick(editor->canvas(), Qt::Key_Escape);
    // The button comes up after Escape has ended the drag, and this late release must not commit.
    QTest::mouseRelease(editor->canvas(), Qt::LeftButton, {}, at(5000, -8).toPoint());
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(savedCount(), saved);
    EXPECT_EQ(rig.state().document(), committed) << "back where the drag found it";

    // A drag that added a node: cancelled by losing the focus, the node goes again.
    drag(at(100, 3), at(150, 5));
    // The press away from the first node added this one, and it stays in the document as a preview
    // until the cancel.
    ASSERT_EQ(nodes().size(), 2);
    editor->canvas()->clearFocus();
    QCoreApplication::processEvents();
    // If the focus change did arrive, the drag is already over and this second cancel has to
    // change nothing, so the checks below hold either way.
    editor->dragCancel();  // the offscreen platform may not deliver the focus change
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(nodes(), committed.parametricNodes());
}

TEST_F(FluidEqEditorTest, AtTheNodeLimitAClickSelectsTheLastNode) {
    // The nodes go in through the controller, at 40, 80 and so on up to 960 Hz, so no editor
    // callback runs and commits is still 0 before the click.
    for (int i = 0; i < 24; ++i) controller->addNode(40.0 * (i + 1), 0.5);
    sync();
    ASSERT_EQ(nodes().size(), 24);
    // 15000 Hz at 9 dB is far from each handle, so the click asks for a new node and does not hit
    // an existing one.
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(15000, 9).toPoint());
    EXPECT_EQ(nodes().size(), 24);
    EXPECT_EQ(editor->selectedNodeId(), nodes().last().id);
    EXPECT_EQ(commits, 1) << "the unchanged curve is committed";
    // A press here would normally add a node and start dragging it, as in the drag test above.
    drag(at(17000, -9), at(18000, -9));
    EXPECT_FALSE(editor->draggingNodeId().has_value()) << "selected, not dragged";
}

TEST_F(FluidEqEditorTest, DeleteRemovesTheSelectedNode) {
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(1000, 6).toPoint());
    // Works on the selection the click has just left behind, with no need to point at the node.
    QTest::keyClick(editor->canvas(), Qt::Key_Delete);
    EXPECT_TRUE(nodes().isEmpty());
    EXPECT_FALSE(editor->bandPanel()->isVisible());
    // With nothing selected the status falls back to the preset name in capitals and the number of
    // corrections.
    EXPECT_EQ(editor->statusText(), rig.state().document().name().toUpper() + QStringLiteral("  \u00B7  0 CORRECTIONS"));
}

TEST_F(FluidEqEditorTest, TypedEntriesPreviewAndCommitOrChangeNothing) {
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(1000, 6).toPoint());
    ASSERT_EQ(commits, 1);
    FluidEqBandPanel* panel = editor->bandPanel();
    // One typed entry: the knob it goes to, the node field it should change, and the value
    // expected there. An empty expected value means the text is refused, with no change and no
    // commit.
    struct Case {
        SoundLabKnob* knob;
        const char* text;
        double eq::EqParametricNode::*field;
        std::optional<double> expected;
    };
    // A decimal comma and Cyrillic units are understood: "1,2 кГц" gives 1200. Values out of range
    // are brought to the nearest limit: 0.01k is 10 Hz and becomes 20, +20 dB becomes 12, and a
    // width of 0 becomes 0.1. The cases share one node, so each starts from what the one before
    // left.
    const Case cases[] = {
        {panel->frequencyKnob(), "1,2 кГц", &eq::EqParametricNode::frequencyHz, 1200},
        {panel->frequencyKnob(), "0.01k", &eq::EqParametricNode::frequencyHz, 20},
        {panel->frequencyKnob(), "abc", &eq::EqParametricNode::frequencyHz, std::nullopt},
        {panel->correctionKnob(), "+20", &eq::EqParametricNode::gainDb, 12},
        {panel->correctionKnob(), "-3,5дБ", &eq::EqParametricNode::gainDb, -3.5},
        {panel->widthKnob(), "0", &eq::EqParametricNode::quality, 0.1},
    };
    for (const Case& c : cases) {
        const int before = commits;
        // Needed for refused text: "abc" has to leave the 20 Hz set by the case before it.
        const double was = nodes()[0].*c.field;
        // Calls the knob's submit callback directly, without opening a text field. The literals
        // hold Cyrillic letters, hence the conversion from UTF-8.
        c.knob->params().onValueSubmitted(QString::fromUtf8(c.text));
        if (c.expected) {
            EXPECT_DOUBLE_EQ(nodes()[0].*c.field, *c.expected) << c.text;
            EXPECT_EQ(commits, before + 1) << c.text;
        } else {
            EXPECT_DOUBLE_EQ(nodes()[0].*c.field, was) << c.text;
            EXPECT_EQ(commits, before) << c.text;
        }
    }
}

TEST_F(FluidEqEditorTest, TheNavigatorWrapsAndShelvesAreLockedOffOurEngine) {
    for (double hz : {100.0, 1000.0, 8000.0}) controller->addNode(hz, 3);
    sync();
    // Calls the editor's click handler without a mouse event. The height comes from curveAt
    // because the other two nodes also add a little at 8000 Hz.
    editor->click(at(8000, curveAt(8000)));
    ASSERT_EQ(editor->selectedNodeId(), nodes()[2].id);
    FluidEqBandPanel* panel = editor->bandPanel();
    EXPECT_EQ(panel->counter()->text(), QStringLiteral("3/3"));
    // From 3/3 the next button goes round to the first node, and the previous button then goes
    // back round to the last.
    QTest::mouseClick(panel->nextButton(), Qt::LeftButton);
    EXPECT_EQ(editor->selectedNodeId(), nodes()[0].id);
    QTest::mouseClick(panel->previousButton(), Qt::LeftButton);
    EXPECT_EQ(editor->selectedNodeId(), nodes()[2].id);

    canPlayShelves = false;
    // The menu learns of the new capability only through the inputs.
    sync();
    const QList<QAction*> items = panel->shapeMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_FALSE(items[2]->isEnabled());
    EXPECT_TRUE(items[1]->toolTip().startsWith(QStringLiteral("Shelves are computed by our engine")));
    // QMenu hides the tooltips of its actions by default, so without this setting the reason for
    // the lock would not be seen.
    EXPECT_TRUE(panel->shapeMenu()->toolTipsVisible());
}

TEST_F(FluidEqEditorTest, AOneNodeNavigatorIsDisabledAndTheHandleSpansTheGraph) {
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(20, 0).toPoint());
    FluidEqBandPanel* panel = editor->bandPanel();
    EXPECT_EQ(panel->counter()->text(), QStringLiteral("1/1"));
    EXPECT_FALSE(panel->nextButton()->isEnabled());
    // The node sits at the left edge of the graph, yet the panel keeps 12 pixels from the edge.
    EXPECT_EQ(panel->geometry().left(), 12);
    const int before = commits;
    // A handle drag as long as the graph is wide covers the whole range, here from 20 Hz to 20000
    // Hz.
    const double width = graphRect(area()).width();
    editor->frequencyDragStart(100);
    editor->frequencyDragUpdate(100 + width);
    EXPECT_NEAR(nodes()[0].frequencyHz, 20000, 1e-6);
    editor->frequencyDragCancel();
    EXPECT_NEAR(nodes()[0].frequencyHz, 20, 1e-6) << "a cancelled handle drag puts it back";
    EXPECT_EQ(commits, before);
    // The same drag once more, now ended instead of cancelled: the two updates commit nothing and
    // the end commits once.
    editor->frequencyDragStart(100);
    editor->frequencyDragUpdate(100 + width);
    editor->frequencyDragEnd();
    EXPECT_EQ(commits, before + 1);
}

TEST_F(FluidEqEditorTest, ANarrowGraphKeepsThePanelInside) {
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(20000, 0).toPoint());
    // The panel is already open at the right end when the editor shrinks, so the layout has to
    // move it and not just place it well at first.
    editor->resize(300, 400);
    QCoreApplication::processEvents();
    const QRect panel = editor->bandPanel()->geometry();
    EXPECT_EQ(panel.left(), 12);
    // QRect::right() is left + width - 1, the last pixel inside the panel.
    EXPECT_LE(panel.right(), editor->canvas()->width() - 12);
}

}  // namespace
}  // namespace torvelina
