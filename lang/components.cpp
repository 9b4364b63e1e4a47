// aaDil, aaDilObject and langoptions, and the language preference.
#include <algorithm>

#include "lang/lang.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderers.h"
#include "platform/ui/builders.h"
#include "platform/ui/widgets.h"
#include "table/contract.h"
#include "table/keys.h"
#include "table/panel_opener.h"

namespace zr::lang {

namespace {

bool marked(std::string_view text) { return !text.empty() && text.front() == '@'; }

// The language component on "dil", or nullptr (logged: the caller changes nothing).
aaDil* findDil(const Scene& scene, std::string_view who) {
    ObjectRef dil = scene.find(kDilObject);
    aaDil* component = dil ? dil->get<aaDil>() : nullptr;
    if (!component) log::warn(std::string(who) + ": no object \"dil\" with aaDil, texts stay as they are");
    return component;
}

// Replaces a marked text by its translation; anything else stays.
void translate(std::string& text, aaDil& dil, const std::string& language) {
    if (marked(text)) text = dil.getlanguageveriable(text, language);
}

}  // namespace

// ---- aaDil ----

LanguageFile& aaDil::tables(std::string_view path) {
    auto it = files_->find(path);
    if (it == files_->end())
        it = files_->emplace(std::string(path), LanguageFile::load(scene().resources(), path)).first;
    return *it->second;
}

void aaDil::onCreated() {
    table::applyDefaultLanguage(scene().prefs());
    getlanglist();
    scene().prefs().save();
}

void aaDil::getlanglist() { langs = tables(kLanguageFile).offeredLanguages().value_or(std::vector<std::string>{}); }

void aaDil::refreshgenerallanguagedata(const std::string& language) {
    yazilarGeneral = tables(kLanguageFile).table(language);
}

std::string aaDil::getlanguageveriable(const std::string& key, const std::string& language) {
    refreshgenerallanguagedata(language);
    return yazilarGeneral ? yazilarGeneral->lookup(key) : key;
}

// ---- aaDilObject ----

void aaDilObject::onCreated() {
    GameObject& self = gameObject();
    if (aaDil* d = findDil(scene(), "marked text '" + self.name.str() + "'")) {
        dil = d->ref<aaDil>();
        auto* screenText = self.get<UiText>();
        auto* worldText = self.get<TextRenderer>();
        // The component tells the kind; the layer only where there is neither,
        // since a text's own creation may move it to the interface layer later.
        if (screenText) ui = true;
        else if (!worldText && self.layer() == kLayerUI) ui = true;
        std::string* target = ui ? (screenText ? &screenText->text : nullptr)
                                 : (worldText ? &worldText->text : nullptr);
        const std::string language = table::applyDefaultLanguage(scene().prefs());
        if (target) {
            text = *target;
            translate(*target, *d, language);
        } else {
            istext = false;
        }
        if (auto* field = self.get<InputField>()) translate(field->placeholder, *d, language);
        if (auto* dropdown = self.get<Dropdown>()) {
            for (DropdownOption& option : dropdown->options) translate(option.caption, *d, language);
            translate(dropdown->captionText, *d, language);
        }
    }
    self.removeComponent(*this);  // nothing may touch `this` after this line
}

// ---- langoptions ----

void langoptions::onCreated() {
    Prefs& prefs = scene().prefs();
    if (aaDil* d = findDil(scene(), "language dropdown")) {
        // An empty piece of "langs" would store an empty language: it is not offered.
        for (const std::string& l : d->langs)
            if (!l.empty()) langs.push_back(l);
    }
    auto* dropdown = gameObject().get<Dropdown>();
    if (dropdown) dropdown->addOptions(langs);
    const std::string stored = table::applyDefaultLanguage(prefs);
    prefs.save();
    const auto at = std::find(langs.begin(), langs.end(), stored);
    const int index = at == langs.end() ? -1 : static_cast<int>(at - langs.begin());
    // May raise the change notification; pointerenter is false, so it only stores.
    if (dropdown) {
        dropdown->setValue(index);
        dropdown->refreshShownValue();
    }
}

void langoptions::whenselect() {
    auto* dropdown = gameObject().get<Dropdown>();
    if (!dropdown) return;
    const int index = dropdown->value();
    if (index < 0 || index >= static_cast<int>(langs.size())) return;
    Prefs& prefs = scene().prefs();
    prefs.set(table::keys::language, langs[static_cast<std::size_t>(index)]);
    prefs.save();
    if (!pointerenter) return;
    // After H the settings button's group is inactive: look there too.
    for (auto* opener : scene().findComponents<table::infobuttonscript>(true)) {
        if (opener->gameObject().name == table::names::settings && !opener->gameObject().destroyed()) {
            opener->resetsettings();
            return;
        }
    }
    log::warn("language dropdown: no \"settings\" button, the panel is not rebuilt");
}

ObjectRef makeLanguageDropdown(Scene& scene, ObjectRef parent, float width) {
    ObjectRef object = makeDropdown(scene, parent, {}, {width, style::kControlHeight});
    if (!object) return {};
    object->name = "langoptions";
    auto* dropdown = object->get<Dropdown>();
    const Ref<langoptions> options = object->add<langoptions>().ref<langoptions>();
    dropdown->onValueChanged = [options](int) {
        if (options) options->whenselect();
    };
    dropdown->onPointerEnter = [options] {
        if (options) options->pointerneterset(true);
    };
    dropdown->onPointerLeave = [options] {
        if (options) options->pointerneterset(false);
    };
    return object;
}

}  // namespace zr::lang
