/*
 * Tests that painting a module diagram puts grid dots, port shapes and selection colours where the
 * model places them. It also checks that a part painted alone matches the same area of the whole
 * picture, and that drawing an outline twice gives back the original pixels. Insert previews and
 * rubber bands must leave nothing once they end, and the cached picture of a large page must cover
 * only the painted part and refresh only after the editor is marked dirty. DrawingTest paints its
 * ModuleDiagramView into images through Paint, while the last case grabs the whole main window
 * with a filled-in module and saves it as a screenshot.
 */
#include "ui_fixture.h"

#include "designer/project/orn_project.h"
#include "designer/ui/editor/fake_host.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/widgets/module_view.h"
#include "designer/ui/widgets/module_view_instance.h"
#include "designer/ui/widgets/painter_canvas.h"
#include "support/screenshot_folder.h"

#include <QImage>
#include <QPainter>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

namespace QN::testing {
namespace {

using namespace Designer;
using Editor::testing::EditorTest;

// Compared with QImage::pixel on RGB32 images, which return an opaque alpha, so these opaque qRgb
// values match painted pixels exactly.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);

// A diagram view on the editor core of the fixture's module "m", painted into images.
class DrawingTest : public EditorTest {
protected:
    // The lambda asks the host for its current module on each paint, so ports added after
    // construction show up without rebuilding the view.
    ModuleDiagramView view{editor, [this] { return host.CurrentModule(); }, nullptr};

    // The image is filled magenta first, so any pixel the view leaves unpainted shows as magenta
    // rather than passing as white or black. The painter is shifted by the rect's top-left so page
    // coordinates land in the image: with r at (20,0), page x 32 becomes image x 12.
    QImage Paint(const QRect& r) {
        QImage image(r.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        painter.translate(-r.topLeft());
        view.PaintRegion(painter, r);
        return image;
    }
};

TEST_F(DrawingTest, GridDotsAndShapesAreWhereTheModelSays) {
    M().AddInPort(InPort("in1", "int", {96, 64}));
    M().AddOutPort(OutPort("out1", "int", {256, 64}));
    const QImage image = Paint(QRect(0, 0, 400, 200));
    // Grid dots sit on multiples of the 16-pixel grid, so (0,0), (32,32) and (160,144) are black,
    // while the pixel just beside a dot, (33,32), is white.
    EXPECT_EQ(image.pixel(0, 0), kBlack);
    EXPECT_EQ(image.pixel(32, 32), kBlack);
    EXPECT_EQ(image.pixel(160, 144), kBlack);
    EXPECT_EQ(image.pixel(33, 32), kWhite);
    EXPECT_EQ(image.pixel(40, 40), kWhite);
    EXPECT_EQ(image.pixel(94, 64), kBlue);   // inside the input triangle
    EXPECT_EQ(image.pixel(258, 64), kBlue);  // inside the output triangle
    // 12 pixels left of the input port at x 96 is already outside its triangle, so only the
    // background shows there.
    EXPECT_EQ(image.pixel(84, 64), kWhite);

    // Selecting the port changes only its colour: the same pixel inside the triangle turns from
    // blue to red.
    editor.Selection = {&M().inPorts[0]};
    EXPECT_EQ(Paint(QRect(0, 0, 400, 200)).pixel(94, 64), kRed);
}

// A clip starting at x 20 does not take its grid from its own corner. The next multiples of 16 at
// or after 20 are 32 and 48, which appear at image columns 12 and 28. Image row 16 is page y 16, a
// grid row.
TEST_F(DrawingTest, ClipStartingAtTwentyGetsItsFirstDotsAtThirtyTwo) {
    const QImage image = Paint(QRect(20, 0, 40, 40));
    for (int x = 20; x < 60; ++x) {
        const bool dotColumn = x == 32 || x == 48;
        EXPECT_EQ(image.pixel(x - 20, 16), dotColumn ? kBlack : kWhite) << x;
    }
}

TEST_F(DrawingTest, APartPaintedAloneMatchesTheSamePartOfTheWhole) {
    // Shapes of every kind, with labels and texts that run across the parts' edges.
    GetProject().AddModule("sub").AddInPort(InPort("a", "int", {16, 16}));
    // The instance i1 is drawn at the size of sub's symbol, so that size is computed before
    // anything is painted.
    GetProject().FindModule("sub")->UpdateSymbolSize();
    M().AddInPort(InPort("a_long_input_name", "int", {48, 48}));
    M().AddOutPort(OutPort("out", "int", {400, 48}));
    M().AddGPort(GPort("g", "int", {224, 240}));
    M().AddInstance(Instance("sub", "i1", "", {160, 96}));
    M().AddWire({{48, 48}, {176, 48}, {176, 128}});
    M().AddHandler(EHandler("OnSomething", {80, 272}, {}, Designer::ActionType::Handler));
    M().AddFunction(Function("Worker", {288, 160}, FunctionType::Fiber));
    M().AddText(Text("A note that crosses the edge", {240, 304}, TextType::Annotation));
    const QRect whole(0, 0, 480, 360);
    QImage reference(whole.size(), QImage::Format_RGB32);
    // The reference is the whole picture with a 16-pixel grid, and each part below is drawn with
    // the same view settings and grid.
    DrawModulePicture(reference, whole, &M(), editor.View, 16);
    // Each part cuts through shapes. For example, {60,270,60,16} slices through the handler at
    // (80,272), and {300,290,100,40} slices through the annotation text.
    const QRect parts[] = {{100, 40, 60, 30},
                           {170, 100, 50, 80},
                           {300, 290, 100, 40},
                           {60, 270, 60, 16},
                           {0, 0, 200, 200}};
    for (const QRect& part : parts) {
        QImage image(part.size(), QImage::Format_RGB32);
        DrawModulePicture(image, part, &M(), editor.View, 16);
        const QImage expected = reference.copy(part);
        // Counts every differing interior pixel. The post-increment lets only the first mismatch
        // set first.
        int differing = 0;
        QPoint first;
        // The painter may round a sloped edge cut by the picture's own border differently by a
        // pixel; the border rows and columns are left out.
        for (int y = 1; y + 1 < part.height(); ++y)
            for (int x = 1; x + 1 < part.width(); ++x)
                if (image.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
        // The message adds the part's origin back, so it reports the first mismatch in page
        // coordinates.
        EXPECT_EQ(differing, 0) << "part at " << part.x() << "," << part.y() << ": first at "
                                << first.x() + part.x() << "," << first.y() + part.y();
    }
}

// Outline mode draws so that repeating the same outline undoes it, which is what lets a dragged
// shape be erased without repainting the page.
TEST_F(DrawingTest, AnOutlineDrawnTwiceRestoresThePixels) {
    M().AddInPort(InPort("in1", "int", {96, 64}));
    M().AddWire({{32, 96}, {160, 96}});
    const QImage base = Paint(QRect(0, 0, 256, 160));
    QImage image = base;
    InPort moved("in1", "int", {100, 90});  // across the wire, the port and the grid
    Wire wire("w", IPolyline{{16, 16}, {16, 120}, {200, 120}});
    {
        // Each painter lives in its own block, so painting ends when it is destroyed and before
        // the image is compared.
        QPainter painter(&image);
        QPainterCanvas canvas(painter);
        moved.Draw(&canvas, editor.View, DrawMode::Outline);
        wire.Draw(&canvas, editor.View, DrawMode::Outline);
    }
    // The first pass must really change pixels, or the equality after the second pass would prove
    // nothing.
    EXPECT_NE(image, base);
    {
        QPainter painter(&image);
        QPainterCanvas canvas(painter);
        moved.Draw(&canvas, editor.View, DrawMode::Outline);
        wire.Draw(&canvas, editor.View, DrawMode::Outline);
    }
    EXPECT_EQ(image, base);
}

TEST_F(DrawingTest, FeedbackIsPaintedFromStateAndLeavesNothingBehind) {
    M().AddInPort(InPort("in1", "int", {96, 64}));
    const QRect r(0, 0, 300, 200);
    const QImage base = Paint(r);
    // With an insert tool, hovering alone paints a preview of the port at the mouse.
    editor.SelectTool(Editor::MouseState::InsertGPort);
    editor.MouseMove(150, 100);
    EXPECT_NE(Paint(r), base);  // the preview shows
    // Key 27, the ASCII escape code, cancels the tool. The next paint is built from the editor's
    // state and matches the untouched base.
    editor.HandleKey(27);
    EXPECT_EQ(Paint(r), base);

    // A left-button drag with the arrow tool shows a rubber band only while the button is down.
    editor.MouseDown(Editor::MouseButton::Left, false, 200, 150);
    editor.MouseMove(260, 180);
    EXPECT_NE(Paint(r), base);  // the rubber band shows
    editor.MouseUp(Editor::MouseButton::Left, false, 260, 180);
    EXPECT_EQ(Paint(r), base);
}

TEST_F(DrawingTest, TheCachedPictureCoversOnlyWhatIsPaintedOfALargePage) {
    // Nine by nine pages of 1500 by 1125 pixels each make the view far larger than any cache
    // should hold.
    M().pageWidth = 9;
    M().pageHeight = 9;
    view.resize(9 * 1500, 9 * 1125);
    M().AddInPort(InPort("far", "int", {6400, 5200}));
    const QRect part(6000, 5000, 800, 600);
    const QImage image = Paint(part);
    // Like the port at x 96 in the first test, the pixel 2 to the left of the port at (6400,5200)
    // falls inside its blue triangle.
    EXPECT_EQ(image.pixel(6398 - 6000, 5200 - 5000), kBlue);
    EXPECT_TRUE(view.CachedRect().contains(part));
    const qint64 cached =
        static_cast<qint64>(view.CachedPicture().width()) * view.CachedPicture().height();
    EXPECT_LE(cached, ModuleDiagramView::kMaxCachePixels);
    // 1500 by 1200 is more than the 800 by 600 part plus its margins, and much less than a whole
    // page row.
    EXPECT_LT(cached, 1500LL * 1200LL);  // the part and its margins, not the page
    // Painting alone must never mark the editor dirty.
    EXPECT_FALSE(editor.Dirty);

    // A change elsewhere marks the picture dirty; the next paint shows it.
    M().inPorts[0].position = IPoint(6496, 5200);
    // Without Dirty, the view paints its old cached picture, so the port still seems to be at its
    // old place.
    EXPECT_EQ(Paint(part).pixel(6398 - 6000, 5200 - 5000), kBlue);  // picture still clean
    editor.Dirty = true;
    EXPECT_EQ(Paint(part).pixel(6398 - 6000, 5200 - 5000), kWhite);
    // Releasing the bitmap drops the cache, so the next paint has to build it again.
    view.ReleaseBitmap();
    EXPECT_TRUE(view.CachedPicture().isNull());
}

TEST_F(DrawingTest, InstanceViewShowsTheModuleSymbolWithItsPins) {
    for (int i = 0; i < 3; ++i)
        M().AddInPort(InPort("in" + std::to_string(i), "int", {32, 32 + 32 * i}));
    M().AddOutPort(OutPort("out", "int", {300, 32}));
    // The symbol's size comes from the ports, so it is updated before the instance view draws it.
    M().UpdateSymbolSize();
    ModuleInstanceView instance([this] { return host.CurrentModule(); }, 16, nullptr);
    instance.resize(400, 300);
    QImage image(instance.size(), QImage::Format_RGB32);
    instance.render(&image);
    // Each pin's stub runs from its marker towards the symbol's body.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(image.pixel(54, 80 + 16 * row), kBlack) << row;
    EXPECT_EQ(image.pixel(54, 128), kWhite);  // no fourth input pin
    // The single output pin's stub is at y 80 on the right, with nothing below it at y 96.
    EXPECT_EQ(image.pixel(166, 80), kBlack);
    EXPECT_EQ(image.pixel(166, 96), kWhite);
}

// The editor as a user sees it, saved for a look: module_editor.png in the test build folder.
TEST_F(UiTest, GrabTheEditorWithADrawnModule) {
    // The project is created in the fixture's temporary folder.
    SetSetting("DefaultDir", folder.Path());
    TMainForm& main = Start();
    main.resize(1280, 800);
    // Module "filter" is what the instance f1 refers to, so its ports and symbol size must exist
    // first.
    Module& sub = GetProject().AddModule("filter");
    sub.AddInPort(InPort("x", "int", {16, 16}));
    sub.AddInPort(InPort("enable", "bool", {16, 48}));
    sub.AddOutPort(OutPort("y", "int", {200, 16}));
    sub.UpdateSymbolSize();
    main.Modules().NewModuleBtnClick(nullptr);
    TModuleForm* editor = main.Pages().ActiveModuleForm();
    ASSERT_NE(editor, nullptr);
    Module& m = *editor->CurrentModule();
    m.AddInPort(InPort("sample", "int", {64, 96}));
    m.AddInPort(InPort("enable", "bool", {64, 160}));
    m.AddOutPort(OutPort("filtered", "int", {640, 96}));
    m.AddInstance(Instance("filter", "f1", "", {272, 64}));
    m.AddWire({{64, 96}, {272, 96}});
    m.AddWire({{64, 160}, {176, 160}, {176, 112}, {272, 112}});
    m.AddWire({{400, 96}, {640, 96}});
    m.AddHandler(EHandler("OnSample", {96, 288}, {"sample"}, Designer::ActionType::Handler));
    m.AddFunction(Function("Worker", {320, 288}, FunctionType::Fiber));
    m.AddText(Text("Low-pass filter stage", {448, 224}, TextType::Annotation));
    // The shapes went in behind the window's back: show them in the tree and the grid as a user's
    // drawing would have.
    main.Tree().RebuildTree();
    main.Pages().ActivateModulePage(m.name);
    main.Properties().ShowModuleProperties(m.name);
    editor->Selection = {&m.instances[0]};
    editor->RegenerateCode();
    editor->UpdateToolbar();
    // Lets pending layout and paint events run, so the grab shows the finished window.
    QCoreApplication::processEvents();
    const QImage picture = main.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QString::fromStdString(ScreenshotFolder()) + "/module_editor.png"));
}

}  // namespace
}  // namespace QN::testing
