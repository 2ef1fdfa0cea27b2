/*
 * Flattens the object trees under the canvases into one list, and finds an element in it by path.
 * ListUi starts Walk at each canvas, and Walk adds an object before its children, so the list
 * order follows the trees. FindUi returns a pointer into the caller's vector, valid only while
 * that vector lives unchanged.
 */
#include "app/driver/ui_listing.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace Tillwright::Driver {
namespace {

void Walk(engine::GameObject* g, const std::string& prefix, std::vector<UiElement>& out) {
  // Returning here leaves out everything below an inactive object too.
  if (!g->activeSelf()) return;
  std::string path = prefix.empty() ? g->name() : prefix + "/" + g->name();
  auto* rt = g->GetComponent<engine::RectTransform>();
  auto* graphic = g->GetComponent<engine::Graphic>();
  auto* selectable = g->GetComponent<engine::Selectable>();
  // A selectable is listed even with nothing drawn on it. An object that fails this test is still
  // walked through, and its name stays in its children's paths.
  if (rt && ((graphic && graphic->IsDrawn()) || selectable)) {
    UiElement e;
    e.path = path;
    e.rect = rt->GetScreenRect();
    if (auto* t = g->GetComponent<engine::Text>()) e.text = t->PlainText();
    else if (selectable)
      if (auto* label = g->GetComponentInChildren<engine::Text>()) e.text = label->PlainText();
    e.clickable = selectable != nullptr;
    e.interactable = selectable && selectable->IsInteractable();
    out.push_back(std::move(e));
  }
  for (auto& c : g->children()) Walk(c.get(), path, out);
}

}  // namespace

std::vector<UiElement> ListUi() {
  std::vector<UiElement> out;
  for (engine::Canvas* canvas : engine::Canvas::AllTopmostFirst()) Walk(canvas->gameObject(), "", out);
  return out;
}

const UiElement* FindUi(const std::vector<UiElement>& all, const std::string& path) {
  // Full paths are tried on the whole list first, so a shortened match never hides an exact one.
  for (auto& e : all)
    if (e.path == path) return &e;
  // A path may leave out the canvas name.
  for (auto& e : all) {
    // Only the first name may be dropped: "Hud/Bar/Buy" is found by "Bar/Buy" but not by "Buy".
    auto slash = e.path.find('/');
    if (slash != std::string::npos && e.path.compare(slash + 1, std::string::npos, path) == 0) return &e;
  }
  return nullptr;
}

}  // namespace Tillwright::Driver
