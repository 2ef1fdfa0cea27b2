/*
 * Gathers the scene's nodes once on Awake and looks them up by ID; the first match wins, and an
 * unknown ID gives null.
 */
#include "field/field_markers.h"

#include "engine/scene.h"

namespace Field {

void NodeController::Awake() {
  nodes_.clear();
  for (Node* n : gameObject()->scene()->FindObjectsOfType<Node>(true)) nodes_.emplace_back(n);
}

Node* NodeController::GetNode(const std::string& nodeID) const {
  for (const auto& ref : nodes_)
    if (Node* n = ref.Get(); n && n->NodeID == nodeID) return n;
  return nullptr;
}

}  // namespace Field
