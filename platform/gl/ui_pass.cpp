// The interface pass: the UI draw list's rectangles, images and texts, in screen
// pixels over the scene.
#include "platform/gl/renderer_impl.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace zr {

namespace {

// Breaks text into lines no wider than maxWidthEm at spaces (a word wider
// than that keeps a line of its own). The interface normally wraps before
// it draws; this serves commands that ask the renderer to.
std::string wrapLines(FontBackend& font, std::string_view text, float maxWidthEm) {
    // Lines break inside each paragraph separately, so line feeds already in the text survive,
    // including empty paragraphs.
    std::string out;
    const std::vector<std::string> paragraphs = split(text, '\n');
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0) out += '\n';
        std::string line;
        for (const std::string& word : split(paragraphs[p], ' ')) {
            const std::string candidate = line.empty() ? word : line + ' ' + word;
            // The whole candidate line is measured again for each word instead of adding up word
            // widths. An empty line takes its word unmeasured, which is how an overlong word gets
            // a line to itself.
            if (!line.empty() && font.layout(candidate).width > maxWidthEm) {
                out += line;
                out += '\n';
                line = word;
            } else {
                line = candidate;
            }
        }
        out += line;
    }
    return out;
}

}  // namespace

// Two triangles over the box. v is swapped against y: the bottom edge y0 gets v1 and the top edge
// y1 gets v0, because y grows upwards here while v 0 is the first image row, the top one. Each
// call replaces the buffer's contents.
void GlRenderer::Impl::drawUiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    const float data[] = {x0, y0, u0, v1, x1, y0, u1, v1, x1, y1, u1, v0,
                          x0, y0, u0, v1, x1, y1, u1, v0, x0, y1, u0, v0};
    glBindVertexArray(uiVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(data), data, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

// Builds every UI text's vertices up front, so the atlas holds all glyphs before uploading.
std::vector<std::vector<TextVertex>> GlRenderer::Impl::layoutUiTexts(FontBackend& font, const UiDrawList& ui) {
    // One slot per command, under the same index; drawUi relies on that. Commands without drawable
    // text leave their slot empty, which drawUi skips.
    std::vector<std::vector<TextVertex>> out(ui.size());
    for (std::size_t i = 0; i < ui.size(); ++i) {
        const UiDrawCommand& c = ui[i];
        if (c.kind != UiDrawCommand::Kind::Text || c.text.empty() || c.fontPixels <= 0) continue;
        const std::string text = c.wrap && c.w > 0 ? wrapLines(font, c.text, c.w / c.fontPixels) : c.text;
        const TextLayout layout = font.layout(text);
        const float px = c.fontPixels;
        const float blockHeight = static_cast<float>(std::max(layout.lines, 1)) * (layout.ascent + layout.descent);
        // The top of the text block, with y growing upwards; Top alignment keeps this value. For y
        // 100, h 40 and a block 20 pixels high, Middle gives 100 + 20 + 10 = 130 and Bottom gives
        // 120.
        float top = c.y + c.h;  // pixels
        if (c.valign == UiVAlign::Middle) top = c.y + c.h / 2 + blockHeight * px / 2;
        if (c.valign == UiVAlign::Bottom) top = c.y + blockHeight * px;
        const float align = c.align == UiAlign::Left ? 0.0f : c.align == UiAlign::Center ? 0.5f : 1.0f;
        const float left = c.x + (c.w - layout.width * px) * align;
        // Whole pixels for the first baseline keep small text crisp.
        const glm::vec2 origin(std::round(left), std::round(top - layout.ascent * px));
        // Layout sizes are in ems, so the rounded pixel origin is divided by the font size and px
        // is passed along.
        appendText(out[i], font, text, layout, origin / px, align, px, false);
        styleText(out[i], 0, c.color, Colour(0, 0, 0, 0), 0.5f, 0);
    }
    return out;
}

// Expects texts from layoutUiTexts for this same list. The projection puts the origin at the
// bottom left, as glScissor does, so clip rectangles need no flipping.
void GlRenderer::Impl::drawUi(const UiDrawList& ui, const std::vector<std::vector<TextVertex>>& texts, int width, int height) {
    const glm::mat4 projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height));
    for (std::size_t i = 0; i < ui.size(); ++i) {
        const UiDrawCommand& c = ui[i];
        // A clip rectangle without area means no clipping, not that the command is hidden.
        if (c.clipW > 0 && c.clipH > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(c.clipX)), static_cast<GLint>(std::floor(c.clipY)),
                      static_cast<GLsizei>(std::ceil(c.clipW)), static_cast<GLsizei>(std::ceil(c.clipH)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        switch (c.kind) {
            case UiDrawCommand::Kind::Rect: {
                if (c.w <= 0 || c.h <= 0) break;
                Program& p = program(ProgramKind::UiRect);
                p.use();
                p.set("u_projection", projection);
                p.set("u_rect", glm::vec4(c.x, c.y, c.w, c.h));
                p.set("u_radius", c.cornerRadius);
                p.set("u_border", std::max(c.borderWidth, 0.0f));
                p.set("u_shadow", std::max(c.shadow, 0.0f));
                p.set("u_color", c.color);
                p.set("u_borderColor", c.borderColor);
                // The quad must reach past the box for the shadow and the soft edge. A shadow of
                // 10 reaches 10 + 3.5 = 13.5 pixels below the box, and the margin is 17.
                const float m = std::max(c.shadow, 0.0f) * 1.5f + 2.0f;
                drawUiQuad(c.x - m, c.y - m, c.x + c.w + m, c.y + c.h + m, 0, 0, 1, 1);
                ++stats.uiCommands;
                break;
            }
            case UiDrawCommand::Kind::Image: {
                if (!c.texture || c.w <= 0 || c.h <= 0) break;
                Program& p = program(ProgramKind::UiImage);
                p.use();
                p.set("u_projection", projection);
                p.set("u_color", c.color);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, textureName(c.texture));
                drawUiQuad(c.x, c.y, c.x + c.w, c.y + c.h, 0, 0, 1, 1);
                ++stats.uiCommands;
                break;
            }
            case UiDrawCommand::Kind::Text:
                if (texts[i].empty()) break;
                drawTextVertices(texts[i], projection);
                ++stats.uiCommands;
                break;
        }
    }
    // Scissoring also limits clears and framebuffer blits, so the last command's clip must not
    // outlive this pass.
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace zr
