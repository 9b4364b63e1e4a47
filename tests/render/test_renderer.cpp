// What the GL renderer puts on screen, read back pixel by pixel: background,
// shadings, cube faces, textures, world texts and their bounds, culling,
// blending order, overlays, GPU caches and the interface draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render_fixture.h"

using namespace zr;
using namespace zr::test;

namespace {

// Compared with distance(), which joins the channels: one channel alone may be off by 7 levels,
// but three that are off equally only by about 4 each.
constexpr float kTolerance = 0.03f;  // about 8 of 255 per channel

// Six distinct faces, in CubeFace order: +X red, -X green, +Y blue, -Y yellow, +Z magenta, -Z cyan.
const Colour kFaceColours[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};

// The loop index serves both as CubeFace value and as index into kFaceColours, so the two orders
// must agree. Each face is applied after its pixels are set, because setPixel alone does not bring
// them to the GPU.
CubeTexturePtr sixColourCube(int size = 8) {
    auto cube = std::make_shared<CubeTexture>(size);
    for (int f = 0; f < 6; ++f) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) cube->setPixel(static_cast<CubeFace>(f), x, y, kFaceColours[f]);
        cube->apply(static_cast<CubeFace>(f));
    }
    return cube;
}

// The material shares the cube with the caller, so a test that keeps its own pointer can repaint
// faces after the mesh is in the scene.
MaterialPtr themeMaterial(CubeTexturePtr cube) {
    auto m = makeMaterial(Shading::DiceTheme, kWhite);
    m->setCube("_cube", std::move(cube));
    return m;
}

// The colour scaled so its brightest channel is 1 (the hue, whatever the light).
Rgb hue(Rgb c) {
    // The floor of 1e-4 avoids dividing by zero, so black stays black. A half-lit orange (0.5,
    // 0.25, 0) becomes (1, 0.5, 0).
    const float m = std::max({c.r, c.g, c.b, 1e-4f});
    return {c.r / m, c.g / m, c.b / m};
}

// The strongest channel, not a perceived luminance: pure blue counts as fully bright, just like
// white.
float brightness(Rgb c) { return std::max({c.r, c.g, c.b}); }

// Starts inside out, so the first pixel found sets all four edges through min and max. The edges
// are inclusive and mean something only when count is above 0.
struct InkBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
    bool empty() const { return count == 0; }
};

// Pixels darker than the threshold inside [x0, x1] × [y0, y1] (image coordinates).
InkBox darkPixels(const Image& img, int x0, int y0, int x1, int y1, float threshold = 0.5f) {
    InkBox box;
    // The rectangle is cut to the image before scanning. Otherwise pixelAt would clamp the outside
    // coordinates and count edge pixels several times.
    for (int y = std::max(y0, 0); y <= std::min(y1, img.height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, img.width - 1); ++x) {
            if (brightness(pixelAt(img, x, y)) >= threshold) continue;
            ++box.count;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x);
            box.y1 = std::max(box.y1, y);
        }
    return box;
}

}  // namespace

class RendererTest : public RenderTest {
protected:
    // The image rectangle a text's world bounds project to.
    struct PixelRect {
        int x0, y0, x1, y1;
    };
    // Two opposite corners are enough because the camera looks straight along an axis without
    // perspective. They need sorting again, since larger z means a smaller image row: z = -0.5
    // lands on row 135 and z = 0.5 on row 103.
    PixelRect projectedBounds(const TextRenderer& t) {
        const Bounds b = t.worldBounds();
        const glm::ivec2 a = imagePoint(b.min), c = imagePoint(b.max);
        return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    }
    // The brightest pixel inside a text's rectangle: its ink, drawn white.
    float brightestInk(const Image& img, const TextRenderer& t) {
        // The maximum also covers the background between the letters, so a low result shows that
        // both are dim, and a high one points to the ink only where the background is darker.
        const PixelRect r = projectedBounds(t);
        float most = 0;
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) most = std::max(most, brightness(pixelAt(img, x, y)));
        return most;
    }
};

TEST_F(RendererTest, BackgroundFillsTheFrameWhereNothingIsDrawn) {
    const Image img = render();
    ASSERT_EQ(img.width, kFrameWidth);
    ASSERT_EQ(img.height, kFrameHeight);
    // Three corners and a point near the middle, so a viewport that covers only part of the frame
    // would be noticed.
    for (auto [x, y] : {std::pair{0, 0}, {kFrameWidth - 1, 0}, {0, kFrameHeight - 1}, {160, 120}})
        EXPECT_LT(distance(pixelAt(img, x, y), {0.1f, 0.2f, 0.3f}), 0.01f) << x << "," << y;
}

TEST_F(RendererTest, WithoutACameraTheFrameIsBlackAndTheInterfaceStillDraws) {
    scene.destroy(camera);
    // A step of zero time completes the destruction, so the next frame finds no camera.
    scene.step(0);
    UiDrawCommand rect;
    rect.x = 100, rect.y = 100, rect.w = 50, rect.h = 40;
    rect.color = {1, 1, 0, 1};
    const Image img = render({rect});
    EXPECT_LT(distance(pixelAt(img, 5, 5), {0, 0, 0}), 0.01f);
    // Interface rectangles measure y from the bottom edge. This one covers 100 to 140, and image
    // row 240 - 120 = 120 is screen row 119, near its middle.
    EXPECT_LT(distance(pixelAt(img, 125, kFrameHeight - 120), {1, 1, 0}), kTolerance);
}

// The theme shading samples the cube by the fragment's object-space position,
// so the face that points up shows that face's image whatever the rotation.
TEST_F(RendererTest, DiceThemeShowsTheCubeFaceThatPointsUp) {
    struct Case {
        glm::vec3 euler;
        CubeFace up;
    };
    const Case cases[] = {
        {{0, 0, 0}, CubeFace::PositiveY},    // unrotated
        {{180, 0, 0}, CubeFace::NegativeY},  // upside down
        {{90, 0, 0}, CubeFace::NegativeZ},   // local -z turned to +y
        {{-90, 0, 0}, CubeFace::PositiveZ},
        {{0, 0, 90}, CubeFace::PositiveX},   // local +x turned to +y
        {{0, 0, -90}, CubeFace::NegativeX},
        {{0, 45, 0}, CubeFace::PositiveY},   // a turn about the vertical keeps the top
    };
    // The cube has edges of 2 around y = 1, so its top lies at y = 2. One object is turned for all
    // the cases, which also shows that a new rotation takes effect on the next frame.
    ObjectRef die = addMesh("die", cubeMesh(), themeMaterial(sixColourCube()), {0, 1, 0}, {0, 0, 0}, glm::vec3(2));
    for (const Case& c : cases) {
        die->setRotation(quatFromEuler(c.euler));
        const Image img = render();
        const Rgb centre = pixelOf(img, {0, 2, 0});
        const Colour want = kFaceColours[static_cast<int>(c.up)];
        // Comparing hues leaves the light's strength out of the question of which face is up; the
        // brightness check below covers that separately.
        EXPECT_LT(distance(hue(centre), {want.r, want.g, want.b}), 0.12f)
            << "rotation " << c.euler.x << "," << c.euler.y << "," << c.euler.z << " shows " << describe(centre);
        EXPECT_GT(brightness(centre), 0.85f) << "a face turned to the light is bright";
    }
}

// Face pixel (x, y) follows GL's cube-map convention: on +Y, x grows with
// world x and y = 0 is the row at -z (the bottom of the screen from above).
TEST_F(RendererTest, CubeFacePixelsFollowTheCubeMapConvention) {
    auto cube = sixColourCube(16);
    // Whitens one quarter of the 16 × 16 face. The samples at ±0.5 fall on pixels 4 and 12, well
    // away from the border at 8, so filtering cannot mix the two colours.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) cube->setPixel(CubeFace::PositiveY, x, y, kWhite);
    cube->apply(CubeFace::PositiveY);
    addMesh("die", cubeMesh(), themeMaterial(cube), {0, 1, 0}, {0, 0, 0}, glm::vec3(2));
    const Image img = render();
    EXPECT_GT(brightness(pixelOf(img, {-0.5f, 2, -0.5f})), 0.85f);
    EXPECT_LT(distance(hue(pixelOf(img, {-0.5f, 2, -0.5f})), {1, 1, 1}), 0.1f) << "marker at -x, -z";
    // The other three quarters must stay blue. A flip in x or z, or both, would move the white
    // marker into one of them.
    for (glm::vec3 p : {glm::vec3(0.5f, 2, -0.5f), glm::vec3(-0.5f, 2, 0.5f), glm::vec3(0.5f, 2, 0.5f)})
        EXPECT_LT(distance(hue(pixelOf(img, p)), {0, 0, 1}), 0.1f) << p.x << "," << p.z;
}

TEST_F(RendererTest, ThemeCubeFacesUploadAgainWhenApplied) {
    auto cube = sixColourCube();
    addMesh("die", cubeMesh(), themeMaterial(cube), {0, 1, 0}, {0, 0, 0}, glm::vec3(2));
    // This first frame matters: it puts the blue face on the GPU, so the later checks test a
    // renewed upload and not the first one.
    EXPECT_LT(distance(hue(pixelOf(render(), {0, 2, 0})), {0, 0, 1}), 0.1f);

    for (int y = 0; y < cube->size(); ++y)
        for (int x = 0; x < cube->size(); ++x) cube->setPixel(CubeFace::PositiveY, x, y, {1, 0.5f, 0});
    // Pixels are uploaded when the face is applied, not before.
    EXPECT_LT(distance(hue(pixelOf(render(), {0, 2, 0})), {0, 0, 1}), 0.1f);
    // The cube object is the same as before, so apply is the only sign that its pixels have
    // changed.
    cube->apply(CubeFace::PositiveY);
    EXPECT_LT(distance(hue(pixelOf(render(), {0, 2, 0})), {1, 0.5f, 0}), 0.1f);
}

TEST_F(RendererTest, LitSurfacesAreBrightOnTopAndDarkerButNeverBlackOnTheSides) {
    // Tilted 30° about z: the top and the +x side both face the camera.
    addMesh("cube", cubeMesh(), makeMaterial(Shading::Lit, kWhite), {0, 1, 0}, {0, 0, 30}, glm::vec3(2));
    const Image img = render();
    // Seen from above, the tilted top covers x from -1.37 to 0.37 and the +x side from there to
    // 1.37. The samples at -0.5 and 0.9 sit near the middle of each.
    const Rgb top = pixelOf(img, {-0.5f, 2, 0}), side = pixelOf(img, {0.9f, 1.5f, 0});
    EXPECT_GT(brightness(top), 0.9f) << describe(top);
    EXPECT_LT(brightness(side), brightness(top) - 0.15f) << describe(side);
    // The lower limit keeps a face turned away from the light readable instead of letting it fall
    // to black.
    EXPECT_GT(brightness(side), 0.3f) << describe(side);
    EXPECT_LT(distance(hue(side), {1, 1, 1}), 0.05f) << "white light keeps white white";
}

// A mirroring scale turns the triangles' winding around; the outside must still show.
TEST_F(RendererTest, MirroredObjectsShowTheirOutside) {
    // Only x is negative, so the scale mirrors the cube but leaves +Y on top. Seeing the inside
    // instead would show the bottom face, which is yellow, where blue is expected.
    addMesh("die", cubeMesh(), themeMaterial(sixColourCube()), {0, 1, 0}, {0, 0, 0}, {-2, 2, 2});
    const Rgb centre = pixelOf(render(), {0, 2, 0});
    EXPECT_LT(distance(hue(centre), {0, 0, 1}), 0.12f) << describe(centre);
    EXPECT_GT(brightness(centre), 0.85f);
}

TEST_F(RendererTest, MainTextureAppearsUprightOnAQuadSeenFromItsFront) {
    Image pixels;
    pixels.width = pixels.height = 2;
    pixels.rgba = {255, 0, 0, 255, 0, 255, 0, 255,  // top row: red, green
                   0, 0, 255, 255, 255, 255, 255, 255};  // bottom row: blue, white
    auto texture = std::make_shared<Texture>(pixels);
    // Without smoothing the four pixels stay flat colours. The card spans -2 to 2, so each covers
    // 2 × 2 units and the samples at ±1 hit their centres.
    texture->smooth = false;
    auto material = makeMaterial(Shading::Unlit, kWhite);
    material->mainTexture = texture;
    // quadMesh faces -z; turned 90° about x it faces up, its +y towards the top of the screen.
    addMesh("card", quadMesh(), material, {0, 1, 0}, {90, 0, 0}, glm::vec3(4));
    const Image img = render();
    EXPECT_LT(distance(pixelOf(img, {-1, 1, 1}), {1, 0, 0}), kTolerance) << "top left";
    EXPECT_LT(distance(pixelOf(img, {1, 1, 1}), {0, 1, 0}), kTolerance) << "top right";
    EXPECT_LT(distance(pixelOf(img, {-1, 1, -1}), {0, 0, 1}), kTolerance) << "bottom left";
    EXPECT_LT(distance(pixelOf(img, {1, 1, -1}), {1, 1, 1}), kTolerance) << "bottom right";
}

TEST_F(RendererTest, MetallicIsGreyWithAHighlightAndShadowIsASoftBlob) {
    addMesh("steel", cubeMesh(), makeMaterial(Shading::Metallic, kWhite), {-2.5f, 1, 0}, {20, 30, 10},
            glm::vec3(1.6f));
    addMesh("shadow", discMesh(), makeMaterial(Shading::Shadow, {0, 0, 0, 0.8f}), {2, 0.01f, 0}, {0, 0, 0},
            {3, 1, 3});
    const Image img = render();
    const Rgb steel = pixelOf(img, {-2.5f, 2, 0});
    // Only red and blue are compared, which is enough to notice a warm or cold tint; the margin
    // leaves room for a slightly coloured reflection.
    EXPECT_LT(std::abs(steel.r - steel.b), 0.15f) << "steel is grey: " << describe(steel);
    EXPECT_GT(brightness(steel), 0.3f);

    // Shadow: darkest at the centre, lighter outwards, the background past the rim.
    const Rgb bg{0.1f, 0.2f, 0.3f};
    // The values are distances from the background, so larger means a denser shadow. The disc is 3
    // wide around x = 2 with its rim at 3.5; the samples lie 0, 0.75, 1.45 and 1.7 units from its
    // centre.
    const float centre = distance(pixelOf(img, {2, 0, 0}), bg);
    const float half = distance(pixelOf(img, {2.75f, 0, 0}), bg);
    const float rim = distance(pixelOf(img, {3.45f, 0, 0}), bg);
    EXPECT_GT(centre, half + 0.02f);
    EXPECT_GT(half, rim);
    EXPECT_LT(distance(pixelOf(img, {3.7f, 0, 0}), bg), 0.01f);
}

TEST_F(RendererTest, WorldTextInkLiesInsideItsBoundsAndFillsThem) {
    // White paper makes the dark letters the only pixels that darkPixels can find.
    camera->get<Camera>()->background = kWhite;
    TextRenderer& text = addText("title", "Zar İğüşçö 12", {0, 0.1f, 0}, 0.8f);
    // Measured before maxWidth is set, because the bounds follow the shrunken text afterwards.
    const float natural = text.localBounds().max.x - text.localBounds().min.x;
    // As laid out, and shrunk to a box half its width.
    for (const float maxWidth : {0.0f, natural / 2}) {
        SCOPED_TRACE(maxWidth);
        text.maxWidth = maxWidth;
        const Image img = render();
        // Taken anew on each pass, since maxWidth changes the bounds.
        const PixelRect r = projectedBounds(text);
        const InkBox inside = darkPixels(img, r.x0, r.y0, r.x1, r.y1);
        ASSERT_FALSE(inside.empty()) << "no text drawn";
        // At least a twentieth of the rectangle must be ink: one of 150 × 26 pixels needs more
        // than 195 dark ones, so a few stray pixels do not pass for text.
        EXPECT_GT(inside.count, (r.x1 - r.x0) * (r.y1 - r.y0) / 20);
        // The ink spans nearly the whole advance width and most of the height.
        EXPECT_GT(inside.x1 - inside.x0, (r.x1 - r.x0) * 85 / 100);
        EXPECT_GT(inside.y1 - inside.y0, (r.y1 - r.y0) * 60 / 100);
        // Nothing beyond the bounds (2 pixels of antialiasing allowed).
        const InkBox all = darkPixels(img, 0, 0, img.width - 1, img.height - 1);
        // This second scan covers the whole frame, because the first looked only inside the
        // rectangle and could not see ink that spills out of it.
        EXPECT_GE(all.x0, r.x0 - 2);
        EXPECT_LE(all.x1, r.x1 + 2);
        EXPECT_GE(all.y0, r.y0 - 2);
        EXPECT_LE(all.y1, r.y1 + 2);
    }
}

// Drawing and TextRenderer::localBounds share the anchor offset, for every anchor and several lines.
TEST_F(RendererTest, EveryAnchorDrawsWhereItsBoundsSay) {
    camera->get<Camera>()->background = kWhite;
    const TextAnchor anchors[] = {TextAnchor::MiddleCenter, TextAnchor::MiddleLeft, TextAnchor::MiddleRight,
                                  TextAnchor::UpperCenter,  TextAnchor::LowerCenter, TextAnchor::UpperLeft,
                                  TextAnchor::LowerLeft};
    // The position is off centre and the two lines differ in width, so an offset with the wrong
    // sign or a wrongly aligned line moves ink out of the bounds.
    TextRenderer& text = addText("label", "Ağaç\nşemsiye 6", {0.4f, 0.1f, -0.3f}, 0.7f);
    // The underline adds ink at the lower edge, which the bounds have to include as well.
    text.underline = true;
    for (TextAnchor a : anchors) {
        text.anchor = a;
        const Image img = render();
        const PixelRect r = projectedBounds(text);
        const InkBox all = darkPixels(img, 0, 0, img.width - 1, img.height - 1);
        // Has to stop the test: an empty box, with x0 at 1 << 30 and x1 at -1, would satisfy the
        // four limits below without any text on screen.
        ASSERT_FALSE(all.empty());
        const int anchorIndex = static_cast<int>(a);
        EXPECT_GE(all.x0, r.x0 - 2) << "anchor " << anchorIndex;
        EXPECT_LE(all.x1, r.x1 + 2) << "anchor " << anchorIndex;
        EXPECT_GE(all.y0, r.y0 - 2) << "anchor " << anchorIndex;
        EXPECT_LE(all.y1, r.y1 + 2) << "anchor " << anchorIndex;
        // Guards the other direction: bounds that are far too large would hold any ink, so the ink
        // must also fill most of them.
        EXPECT_GT(all.x1 - all.x0, (r.x1 - r.x0) * 85 / 100) << "anchor " << anchorIndex;
        EXPECT_GT(all.y1 - all.y0, (r.y1 - r.y0) * 70 / 100) << "anchor " << anchorIndex;
    }
}

// The dotted capital I and the breve are glyphs of their own, not a fallback.
TEST_F(RendererTest, TurkishLettersDrawTheirOwnGlyphs) {
    camera->get<Camera>()->background = kWhite;
    // Draws one string alone and returns its ink box. The text is destroyed and the scene stepped
    // before returning, so the next call starts from an empty table.
    auto inkOf = [&](const std::string& s) {
        TextRenderer& t = addText("letter", s, {0, 0.1f, 0}, 2.0f);
        // With the same size and a lower anchor, the letters stand at the same height, so rows
        // from separate frames can be compared.
        t.anchor = TextAnchor::LowerCenter;
        const Image img = render();
        scene.destroy(t.object());
        scene.step(0);
        return darkPixels(img, 0, 0, img.width - 1, img.height - 1);
    };
    const InkBox plainI = inkOf("I"), dottedI = inkOf("İ"), g = inkOf("g"), breveG = inkOf("ğ");
    ASSERT_FALSE(plainI.empty());
    EXPECT_LT(dottedI.y0, plainI.y0 - 3) << "İ carries a dot above I";
    EXPECT_EQ(dottedI.y1, plainI.y1) << "on the same baseline";
    EXPECT_LT(breveG.y0, g.y0 - 3) << "ğ carries a breve above g";
}

TEST_F(RendererTest, TextStaysCrispWhenMagnified) {
    camera->get<Camera>()->background = kWhite;
    // The view is now 1.2 units high on 240 pixels, which makes the 0.8 unit letter roughly 160
    // pixels tall, large enough for a stretched glyph image to look blurred.
    camera->get<Camera>()->orthographicSize = 0.6f;  // about 200 pixels per unit
    addText("big", "Ş", {0, 0.1f, 0}, 0.8f);
    const Image img = render();
    // Along a row through the letter, count pixels that are neither paper nor ink.
    int edges = 0, ink = 0;
    // Twelve rows, from 60 to 170, cross the middle half of the frame.
    for (int y = 60; y < 180; y += 10)
        for (int x = 0; x < img.width; ++x) {
            const float b = brightness(pixelAt(img, x, y));
            if (b < 0.2f) ++ink;
            if (b > 0.2f && b < 0.8f) ++edges;
        }
    ASSERT_GT(ink, 100);
    // The limit grows with the ink: 400 ink pixels allow at most 99 in between. A sharp stroke
    // adds only a pixel or so on each side, while a blurred one adds many.
    EXPECT_LT(edges, ink / 4) << "edges are about a pixel wide, not a blur";
}

TEST_F(RendererTest, CullingMaskLeavesObjectsOnHiddenLayersOut) {
    const int hidden = scene.layerNamed("yazilar");
    ObjectRef cube = addMesh("cube", cubeMesh(), makeMaterial(Shading::Unlit, {1, 0, 0}), {-2, 1, 0}, {0, 0, 0},
                             glm::vec3(2));
    TextRenderer& text = addText("text", "HHHH", {2, 0.1f, 0}, 1.5f);
    // White text stands out against the dark background, whose brightness is 0.3, and the 0.9
    // threshold below separates the two.
    text.color = {1, 1, 1};
    cube->setLayer(hidden);
    text.gameObject().setLayer(hidden);
    const Rgb bg{0.1f, 0.2f, 0.3f};

    // Each layer is one bit of the mask, at the position of its index. Clearing that single bit
    // leaves the camera's other layers visible.
    cam().cullingMask = ~(1 << hidden);
    Image img = render();
    EXPECT_LT(distance(pixelOf(img, {-2, 2, 0}), bg), 0.01f);
    // The whole frame has to be darker than 0.9. One white text pixel or one red cube pixel, both
    // of brightness 1, would already lower the count.
    EXPECT_TRUE(darkPixels(img, 0, 0, img.width - 1, img.height - 1, 0.9f).count == img.width * img.height)
        << "no light text pixels either";
    // The cube and the text are counted alike, so the mask applies to both kinds of renderer.
    EXPECT_EQ(renderer_->stats().culledByLayer, 2);

    cam().cullingMask = ~0;
    img = render();
    EXPECT_LT(distance(pixelOf(img, {-2, 2, 0}), {1, 0, 0}), kTolerance);
    EXPECT_LT(darkPixels(img, 0, 0, img.width - 1, img.height - 1, 0.9f).count, img.width * img.height);
}

// Transparent objects blend back to front, sortingOrder first; creation order does not matter.
TEST_F(RendererTest, TransparentQuadsBlendBackToFront) {
    camera->get<Camera>()->background = {0, 0, 1};
    // The near quad is created first on purpose: drawing in creation order would give the other
    // blend and fail the first check.
    ObjectRef nearQuad = addMesh("near", quadMesh(), makeMaterial(Shading::Unlit, {1, 0, 0, 0.5f}, true),
                                 {0, 2, 0}, {90, 0, 0}, glm::vec3(3));
    ObjectRef farQuad = addMesh("far", quadMesh(), makeMaterial(Shading::Unlit, {0, 1, 0, 0.5f}, true),
                                {0, 1, 0}, {90, 0, 0}, glm::vec3(3));
    // far first: green over blue, then red over that.
    EXPECT_LT(distance(pixelOf(render(), {0, 0, 0}), {0.5f, 0.25f, 0.25f}), kTolerance);
    // The statistics describe the latest frame, so they are read right after the render they
    // belong to.
    EXPECT_EQ(renderer_->stats().transparent, 2);

    // Now red is blended first, giving (0.5, 0, 0.5), and green over it gives (0.25, 0.5, 0.25).
    // The order is visible because each layer halves what lies under it.
    farQuad->get<MeshRenderer>()->sortingOrder = 1;  // drawn last whatever its distance
    EXPECT_LT(distance(pixelOf(render(), {0, 0, 0}), {0.25f, 0.5f, 0.25f}), kTolerance);
    (void)nearQuad;
}

TEST_F(RendererTest, OverlayTextShowsThroughGeometryAndDepthTestedTextDoesNot) {
    camera->get<Camera>()->background = kWhite;
    // The box reaches from y = 0 to 2 and so encloses the text at 0.5. It is unlit white on white,
    // so it adds no dark pixels of its own.
    addMesh("lid", cubeMesh(), makeMaterial(Shading::Unlit, kWhite), {0, 1, 0}, {0, 0, 0}, {6, 2, 4});
    TextRenderer& text = addText("under", "HHH", {0, 0.5f, 0}, 1.0f);  // inside the box
    EXPECT_TRUE(darkPixels(render(), 0, 0, kFrameWidth - 1, kFrameHeight - 1).empty());
    // The text was still handed to the renderer, so it is the depth test that hides it and not an
    // earlier skip.
    EXPECT_EQ(renderer_->stats().texts, 1);
    text.overlay = true;
    EXPECT_GT(darkPixels(render(), 0, 0, kFrameWidth - 1, kFrameHeight - 1).count, 100);
    EXPECT_EQ(renderer_->stats().overlayTexts, 1);
}

TEST_F(RendererTest, AVeilOverTextsDimsDepthTestedAndOverlayTextsAlike) {
    TextRenderer& tested = addText("tested", "HH", {-2.5f, 0, 0}, 1.5f);
    TextRenderer& overlaid = addText("overlaid", "HH", {2.5f, 0, 0}, 1.5f);
    overlaid.overlay = true;
    tested.color = overlaid.color = kWhite;
    // The quad at y = 5 lies between the camera and both texts, and at 20 units wide it covers the
    // whole view.
    ObjectRef veil = addMesh("veil", quadMesh(), makeMaterial(Shading::Unlit, {0, 0, 0, 0.5f}, true), {0, 5, 0},
                             {90, 0, 0}, glm::vec3(20));
    // An ordinary transparent layer lies under the texts: they shine through it.
    Image img = render();
    EXPECT_GT(brightestInk(img, tested), 0.9f);
    EXPECT_GT(brightestInk(img, overlaid), 0.9f);
    // The flag moves the veil behind the texts in drawing order. Black at half opacity then takes
    // white ink from 1 to 0.5, under the limit of 0.6.
    veil->get<MeshRenderer>()->drawnOverTexts = true;
    img = render();
    EXPECT_LT(brightestInk(img, tested), 0.6f);
    EXPECT_LT(brightestInk(img, overlaid), 0.6f);
    // The veil still counts as one transparent object, even though it is drawn at a later point.
    EXPECT_EQ(renderer_->stats().transparent, 1);
}

// A veil between the table and a card over it dims the table's texts, not the card:
// neither its opaque and transparent surfaces nor its texts, on them or beside them.
TEST_F(RendererTest, AVeilDimsWhatLiesBeyondItAndNothingNearer) {
    // The four objects take a quarter of the view each, so their samples do not disturb one
    // another. The veil is at y = 5, the cards and the nearer text at 7, the other text at 0.
    camera->get<Camera>()->background = {0, 0, 1};
    TextRenderer& beyond = addText("beyond", "HH", {-2.5f, 0, 2}, 1.5f);
    TextRenderer& nearer = addText("nearer", "HH", {2.5f, 7, 2}, 1.5f);
    beyond.color = nearer.color = kWhite;
    addMesh("opaque card", quadMesh(), makeMaterial(Shading::Unlit, {0, 1, 0, 1}), {-2.5f, 7, -2}, {90, 0, 0},
            glm::vec3(2));
    addMesh("glass card", quadMesh(), makeMaterial(Shading::Unlit, {1, 0, 0, 0.8f}, true), {2.5f, 7, -2},
            {90, 0, 0}, glm::vec3(2));
    ObjectRef veil = addMesh("veil", quadMesh(), makeMaterial(Shading::Unlit, {0, 0, 0, 0.5f}, true), {0, 5, 0},
                             {90, 0, 0}, glm::vec3(20));
    veil->get<MeshRenderer>()->drawnOverTexts = true;
    const Image img = render();
    // Blue has a brightness of 1, so this holds only if the background around the letters is
    // dimmed along with them.
    EXPECT_LT(brightestInk(img, beyond), 0.6f);
    // The dimmed background reaches only 0.5 here, so a value above 0.9 must come from the
    // undimmed letters.
    EXPECT_GT(brightestInk(img, nearer), 0.9f);
    EXPECT_LT(distance(pixelOf(img, {-2.5f, 7, -2}), {0, 1, 0}), kTolerance);
    // The veil first turns blue into (0, 0, 0.5), then the card lays 0.8 red over it, which leaves
    // (0.8, 0, 0.1). Drawn the other way round, the red would drop to 0.4.
    EXPECT_LT(distance(pixelOf(img, {2.5f, 7, -2}), {0.8f, 0, 0.1f}), kTolerance) << "over the dimmed background";
    EXPECT_LT(distance(pixelOf(img, {0, 0, -3}), {0, 0, 0.5f}), kTolerance) << "the background beyond it dims";
    // The veil and the glass card; the opaque card is not part of this count.
    EXPECT_EQ(renderer_->stats().transparent, 2);
}

TEST_F(RendererTest, GpuCopiesGoWithTheObjectsThatUsedThem) {
    // The renderer is shared by the whole suite, so one frame is drawn before the baseline is
    // read, to let it drop copies left from earlier tests.
    render();
    const std::size_t before = renderer_->cachedObjects();
    std::vector<ObjectRef> made;
    // Mesh, texture and cube are made anew on each pass. Sharing any of them between the discs
    // would give fewer than 3 × 3 = 9 entries.
    for (int i = 0; i < 3; ++i) {
        auto material = makeMaterial(Shading::DiceTheme, kWhite);
        material->setCube("_cube", sixColourCube());
        material->mainTexture = std::make_shared<Texture>(Image{1, 1, {255, 255, 255, 255}});
        made.push_back(addMesh("disc", discMesh(), material, {i - 1.0f, 1, 0}));
    }
    render();
    EXPECT_EQ(renderer_->cachedObjects(), before + 9) << "a mesh, a texture and a cube each";
    // `made` keeps its references until the test ends, so the copies have to go because the
    // objects are destroyed, not because the last handle is gone.
    for (const ObjectRef& o : made) scene.destroy(o);
    scene.step(0);
    // The cache is compared only after another frame, which gives the renderer the chance to
    // notice what is no longer used.
    render();
    EXPECT_EQ(renderer_->cachedObjects(), before);
}

TEST_F(RendererTest, InterfaceRectsAreRoundedBorderedAndShadowed) {
    UiDrawCommand rect;
    // Covers x from 40 to 160 and y from 40 to 120, with y counted from the bottom of the frame.
    rect.x = 40, rect.y = 40, rect.w = 120, rect.h = 80;
    rect.color = {1, 0, 0, 1};
    rect.cornerRadius = 20;
    rect.borderWidth = 4;
    rect.borderColor = {1, 1, 1, 1};
    rect.shadow = 8;
    const Image img = render({rect});
    auto screenPixel = [&](float x, float y) {
        return pixelAt(img, static_cast<int>(x), kFrameHeight - 1 - static_cast<int>(y));
    };
    const Rgb bg{0.1f, 0.2f, 0.3f};
    EXPECT_LT(distance(screenPixel(100, 80), {1, 0, 0}), kTolerance) << "fill";
    // At 1.5 pixels inside the edge, this sample and the next one lie within the 4 pixel border.
    EXPECT_LT(distance(screenPixel(41.5f, 80), {1, 1, 1}), kTolerance) << "border on the left edge";
    EXPECT_LT(distance(screenPixel(100, 118.5f), {1, 1, 1}), kTolerance) << "border on the top edge";
    // The corner's circle has its centre at (60, 100) and a radius of 20. This point is about 25
    // away from it, so it lies outside, though a square corner would show the white border here.
    EXPECT_GT(distance(screenPixel(42, 118), {1, 1, 1}), 0.5f) << "the corner is rounded away";
    // Four pixels below the lower edge at y = 40, within the shadow's 8, while the check at y = 10
    // is 30 pixels away.
    const Rgb below = screenPixel(100, 36);
    EXPECT_LT(brightness(below), brightness(bg) - 0.03f) << "a shadow falls below: " << describe(below);
    EXPECT_LT(distance(screenPixel(100, 10), bg), 0.01f) << "and fades out";
}

TEST_F(RendererTest, InterfaceImagesTextsAndClipping) {
    Image pixels;
    pixels.width = pixels.height = 2;
    // Rows run from top to bottom: red and green, then blue and white. Over 80 × 80 pixels each
    // colour fills a 40 pixel square, with centres at 30 and 70.
    pixels.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto texture = std::make_shared<Texture>(pixels);
    texture->smooth = false;

    UiDrawCommand image;
    image.kind = UiDrawCommand::Kind::Image;
    image.x = 10, image.y = 10, image.w = 80, image.h = 80;
    image.texture = texture;
    UiDrawCommand text;
    text.kind = UiDrawCommand::Kind::Text;
    text.x = 120, text.y = 100, text.w = 180, text.h = 40;
    text.text = "Zar ığüş";
    text.fontPixels = 28;
    text.color = {1, 1, 1, 1};
    UiDrawCommand clipped;
    clipped.x = 120, clipped.y = 20, clipped.w = 100, clipped.h = 50;
    clipped.color = {0, 1, 0, 1};
    // The clip keeps x from 120 to 170 of a rectangle that reaches 220, and its height is the full
    // frame. So x = 145 is drawn, and x = 195 is inside the rectangle but cut off.
    clipped.clipX = 120, clipped.clipY = 0, clipped.clipW = 50, clipped.clipH = 240;

    const Image img = render({image, text, clipped});
    auto at = [&](int x, int y) { return pixelAt(img, x, kFrameHeight - 1 - y); };
    EXPECT_LT(distance(at(30, 70), {1, 0, 0}), kTolerance) << "image top left";
    EXPECT_LT(distance(at(70, 70), {0, 1, 0}), kTolerance) << "image top right";
    EXPECT_LT(distance(at(30, 30), {0, 0, 1}), kTolerance) << "image bottom left";
    EXPECT_LT(distance(at(145, 45), {0, 1, 0}), kTolerance) << "inside the clip";
    EXPECT_LT(distance(at(195, 45), {0.1f, 0.2f, 0.3f}), 0.01f) << "clipped away";

    int light = 0, outside = 0;
    // The scan starts right of the image, which ends at x = 90, and above the green rectangle,
    // which ends at y = 70, so only the text can supply bright pixels.
    for (int y = 80; y < kFrameHeight; ++y)
        for (int x = 100; x < kFrameWidth; ++x) {
            if (brightness(at(x, y)) < 0.8f) continue;
            // The text's rectangle, 120 to 300 by 100 to 140, widened by 2 pixels on each side for
            // antialiasing.
            const bool inRect = x >= 118 && x <= 302 && y >= 98 && y <= 142;
            (inRect ? light : outside) += 1;
        }
    EXPECT_GT(light, 150) << "the text's glyphs";
    EXPECT_EQ(outside, 0);
}
