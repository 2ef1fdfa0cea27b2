// The content check's pass over text sizes: every string of every language, set into the
// widget that shows it and laid out as the window lays it out at the reference size. What
// does not fit even shrunk as far as the renderer shrinks, or wrapped, is a fault of the text.
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/driver/content_check_internal.h"
#include "app/driver/text_fit_hook.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/string_tables.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"
#include "ui/localized_text.h"
#include "ui/toast.h"

namespace Tillwright::Driver::Check {

namespace {

struct Widget {
  engine::Text* text = nullptr;
  std::string table;
  std::function<bool(const std::string& key)> shows;  // the keys this widget shows
  std::string path;
};

void Each(engine::GameObject* g, const std::function<void(engine::GameObject*)>& fn) {
  fn(g);
  for (const auto& child : g->children()) Each(child.get(), fn);
}

std::string PathOf(const engine::GameObject* g) {
  std::string path = g->name();
  for (const engine::GameObject* p = g->parent(); p; p = p->parent())
    if (p->name() != kFitHolder) path = p->name() + "/" + path;
  return path;
}

// Code fills these in; a sample of the usual width stands in for each.
std::string Filled(const std::string& text) {
  static const std::regex placeholder(R"(\{\d+\})");
  return std::regex_replace(text, placeholder, "12");
}

engine::GameObject* Root(engine::Scene& scene, const std::string& name) {
  for (const auto& root : scene.roots())
    if (root->name() == name) return root.get();
  return nullptr;
}

}  // namespace

void CheckTextFit(Context& c) {
  const TextFitFunction& fit = TextFitHook();
  if (!fit) return;  // a build without the window's fonts measures nothing
  engine::Scene& scene = engine::Runtime::Current().GetScene();
  std::vector<Widget> widgets;
  auto addLocalized = [&](engine::GameObject* top) {
    Each(top, [&](engine::GameObject* g) {
      for (auto* lt : g->GetComponents<UI::LocalizedText>()) {
        engine::Text* t = lt->Target ? lt->Target.Get() : g->GetComponent<engine::Text>();
        if (!t || lt->Key.empty()) continue;
        std::string key = lt->Key;
        widgets.push_back({t, std::string(Manager::ToString(lt->Table)), [key](const std::string& k) { return k == key; },
                           PathOf(g)});
      }
    });
  };

  // Popup and panel templates, copied into a switched-off holder of the popups' full size.
  engine::GameObject* holder = nullptr;
  if (engine::GameObject* popups = Root(scene, "PopupCanvas")) {
    holder = scene.CreateObject(kFitHolder, popups);
    auto* rect = engine::RectTransform::Ensure(*holder);
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    holder->SetActive(false);
    for (const auto& address : scene.TemplateAddresses()) {
      try {
        scene.Instantiate(address, holder);
      } catch (const std::exception&) {
        // Named by the scene pass.
      }
    }
  }
  for (const auto& root : scene.roots()) addLocalized(root.get());

  // Texts that code puts into a widget of its own.
  auto addFixed = [&](const std::string& root, const std::string& path, const std::string& table,
                      std::function<bool(const std::string&)> shows) {
    engine::GameObject* r = Root(scene, root);
    engine::GameObject* g = r ? r->Find(path) : nullptr;
    engine::Text* t = g ? g->GetComponent<engine::Text>() : nullptr;
    if (t) widgets.push_back({t, table, std::move(shows), root + "/" + path});
  };
  auto prefix = [](std::string p) { return [p](const std::string& k) { return k.rfind(p, 0) == 0; }; };
  addFixed("TutorialCanvas", "TutorialSpeechBubble/Container/SpeechBubble/Title", "Tutorial", prefix("title_tutorial_"));
  addFixed("TutorialCanvas", "TutorialSpeechBubble/Container/SpeechBubble/Description", "Tutorial",
           prefix("description_tutorial_"));
  UI::Toast::Get();  // made on the first refusal
  for (const auto& canvas : scene.roots())
    if (engine::GameObject* toast = canvas->Find("Toast/Text"); toast && toast->GetComponent<engine::Text>())
      widgets.push_back({toast->GetComponent<engine::Text>(), "General",
                         [](const std::string& k) { return k.rfind("refuse_", 0) == 0 || k.rfind("intro_", 0) == 0; },
                         canvas->name() + "/Toast/Text"});

  bool measured = false;
  for (const Widget& w : widgets) {
    const engine::Vec2 size = w.text->rectTransform()->size();
    if (size.x <= 0 || size.y <= 0) continue;
    const std::string before = w.text->text;
    for (const auto& lang : c.languages) {
      auto table = Table(c, lang, w.table);
      if (!table) continue;
      for (const auto& e : table->Entries()) {
        if (!w.shows(e.Key)) continue;
        w.text->text = Filled(e.LocalizedValue);
        std::optional<TextFit> f = fit(*w.text, size.x, size.y);
        if (!f) break;
        measured = true;
        if (f->fits) continue;
        char box[96];
        std::snprintf(box, sizeof box, "%.0f x %.0f; it takes %.0f x %.0f", size.x, size.y, f->width, f->height);
        c.Add("strings/" + lang + "/" + w.table + ".csv", e.Line,
              "the text of '" + e.Key + "' does not fit " + w.path + " (" + box +
                  " at the smallest size it may shrink to): shorten it");
      }
    }
    w.text->text = before;
  }
  if (holder) {
    scene.Destroy(holder);
    scene.FlushDestroyed();
  }
  c.TakeLog();
  if (!measured && !widgets.empty()) c.Add("strings", 0, "no font to measure the texts with (install fonts-dejavu-core)");
}

}  // namespace Tillwright::Driver::Check
