/*
 * Creates and removes world panels for field objects through the panel manager, turning a missing
 * manager or a standard exception into a null result.
 */
#include "field/panels/field_panel_data.h"

#include <exception>

#include "engine/log.h"
#include "ui/panel_manager.h"

namespace Field {

using Tillwright::Manager::Panel::IPanel;
using Tillwright::Manager::Panel::PanelManager;

IPanel* CreateFieldPanel(const std::string& address, std::shared_ptr<Tillwright::Manager::Panel::IPanelData> data,
                         int layer) {
  PanelManager* panels = PanelManager::Instance();
  if (!panels) return nullptr;
  try {
    return panels->CreatePanelOfAnyType(address, std::move(data), layer);
  } catch (const std::exception& e) {
    engine::Log::Error(address + ": " + e.what());
    return nullptr;
  }
}

void RemoveFieldPanel(engine::Ref<IPanel>& panel) {
  if (IPanel* p = panel.Get()) p->Remove();
  // Clearing the reference makes a second call do nothing, as Get then yields null.
  panel = nullptr;
}

}  // namespace Field
