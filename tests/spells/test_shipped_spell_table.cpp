// The spell table as shipped: every record complete, the format's limits kept,
// and every spell readable on the card at a size close to the template's.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "platform/media/font_ttf.h"
#include "platform/render/renderers.h"
#include "spells/spell_card.h"
#include "spells/spell_table.h"
#include "spells/spells.h"

using namespace zr;
using namespace zr::spells;
using Spells = zr::spells::spells;

namespace {

// Checks the shipped spell table in two ways: as text, against the rules of its format, and on the
// card, by drawing until each spell has been seen and measured. Both tests read the table through
// shippedTable, which turns an absent resource into an empty string, so the first test can report
// it as missing. The second needs a real font, because the card shrinks its texts according to
// their measured size.
std::string shippedTable() {
    Resources resources{ZARMASA_DEFAULT_RESOURCES};
    return resources.text(kSpellTable).value_or("");
}

// Walks the text one character at a time, moving on by the length just decoded: a two-byte letter
// such as ş advances i by 2. Stops at the first invalid sequence; empty text counts as valid.
bool validUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Decoded d = decodeUtf8At(text, i);
        if (!d.valid) return false;
        i += d.length;
    }
    return true;
}

TEST(ShippedSpellTable, EveryRecordHasNineFieldsAndKeepsTheFormat) {
    const std::string text = shippedTable();
    ASSERT_FALSE(text.empty()) << "the spell table is missing";
    EXPECT_TRUE(validUtf8(text));
    const SpellTable table = readSpellTable(text);
    // shortRecord counts from 0, so 1 is added to name the record as a person would count it.
    ASSERT_TRUE(table.usable()) << "record " << table.shortRecord.value_or(0) + 1 << " has "
                                << table.shortRecordFields << " fields";
    // A lower bound, so spells can be added without touching the test.
    EXPECT_GE(table.records.size(), 80u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        const std::string& record = table.records[i];
        SCOPED_TRACE("record " + std::to_string(i + 1));
        // Exactly nine: a tenth would be a "--" inside a field.
        EXPECT_EQ(split(record, kFieldSeparator).size(), 9u);
        // Quotes only around the record: one opening it (after the line break) and, for the last, one closing it.
        const std::size_t open = record.find('"');
        // Fatal, because the position is used as the start of the next search.
        ASSERT_NE(open, std::string::npos);
        EXPECT_EQ(record.find_first_not_of("\r\n"), open) << "text before the opening quote";
        // The separator between records takes the closing quote with it, so only the last record
        // still has a second quote. In the others a second one would be a stray quote inside a
        // field.
        const std::size_t close = record.find('"', open + 1);
        if (i + 1 == table.records.size()) {
            ASSERT_NE(close, std::string::npos);
            EXPECT_EQ(record.find_first_not_of("\r\n", close + 1), std::string::npos) << "text after the last record";
        } else {
            EXPECT_EQ(close, std::string::npos);
        }
        for (int k = 0; k < kSpellFields; ++k) {
            // Fields are indexed by field first and record second. The description keeps its line
            // breaks and the other fields have theirs removed, so each is cleaned in the way the
            // card shows it.
            const std::string shown = k == kDescriptionField ? descriptionField(table.fields[k][i])
                                                             : singleLineField(table.fields[k][i]);
            EXPECT_FALSE(shown.empty()) << "field " << k + 1;
            // By now each backslash-n pair has been turned into a break or dropped, so a backslash
            // still present would be printed on the card.
            EXPECT_EQ(shown.find('\\'), std::string::npos) << "field " << k + 1;
        }
        // Names are compared as shown, so two that differ only in a line break count as the same.
        EXPECT_TRUE(names.insert(singleLineField(table.fields[0][i])).second) << "a name used twice";
    }
    // No separator after the last record: that would add a record without nine fields.
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text[end], '"');
}

TEST(ShippedSpellTable, EverySpellFitsTheCardNearItsTemplateSize) {
    // Resources and font are declared before the scene because it is given plain pointers to them:
    // locals are destroyed in reverse order, so both outlive it.
    Resources resources{ZARMASA_DEFAULT_RESOURCES};
    const std::unique_ptr<FontBackend> font = makeTtfFontBackend(findDejaVuSans());
    Scene scene;
    scene.setResources(&resources);
    scene.setFont(font.get());
    registerSpells(scene);
    const std::size_t records = readSpellTable(shippedTable()).records.size();
    ASSERT_GT(records, 0u);

    // The template's sizes, before fitting.
    ObjectRef blank = scene.instantiate(TemplateRef{std::string(kSpellCard)});
    // Read before flushCreations is called, since creation is what fits the texts. Here bir
    // carries the name and yedi the description.
    const float nameSize = blank->get<Spells>()->bir->get<TextRenderer>()->size;
    const float descriptionSize = blank->get<Spells>()->yedi->get<TextRenderer>()->size;
    std::vector<float> lineSizes;
    for (const FitLine& line : blank->get<kartduzeni>()->lines) lineSizes.push_back(line.text->get<TextRenderer>()->size);
    scene.destroy(blank);

    // The card picks its record at random, so the loop tries one seed after another and notes
    // which records came up. It ends when all have been seen or after 3000 seeds, and the count at
    // the end fails if a record never appeared. Fixed seeds make the run repeatable.
    std::set<int> seen;
    for (std::uint32_t seed = 0; seed < 3000 && seen.size() < records; ++seed) {
        scene.random().seed(seed);
        ObjectRef card = scene.instantiate(TemplateRef{std::string(kSpellCard)});
        scene.flushCreations();
        const Spells& s = *card->get<Spells>();
        // True only the first time a record comes up, so repeated draws are not measured again.
        if (seen.insert(s.shown()).second) {
            SCOPED_TRACE(s.bir->get<TextRenderer>()->text);
            // The floors differ by text: the name may shrink to 70 percent of its template size,
            // the description to 85 and the short lines to 80. A spell that fails here needs a
            // shorter text.
            EXPECT_GE(s.bir->get<TextRenderer>()->size, 0.7f * nameSize);
            EXPECT_GE(s.yedi->get<TextRenderer>()->size, 0.85f * descriptionSize);
            const auto& lines = card->get<kartduzeni>()->lines;
            for (std::size_t k = 0; k < lines.size() && k < lineSizes.size(); ++k) {
                const TextRenderer& t = *lines[k].text->get<TextRenderer>();
                EXPECT_GE(t.size, 0.8f * lineSizes[k]) << lines[k].text->name << ": " << t.text;
            }
        }
        scene.destroy(card);
        scene.step(0);  // let the destroyed card go
    }
    EXPECT_EQ(seen.size(), records);
}

}  // namespace
