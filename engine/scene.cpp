#include "engine/scene.h"

#include <map>

#include "engine/log.h"

namespace engine {

Scene::Scene() = default;
Scene::~Scene() { Clear(); }

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(this, name);
  GameObject* raw = obj.get();
  roots_.push_back(std::move(obj));
  if (parent) raw->SetParent(parent, false);
  return raw;
}

void Scene::Destroy(GameObject* obj) {
  if (!obj || obj->destroyQueued_) return;
  obj->destroyQueued_ = true;
  destroyQueue_.emplace_back(obj);
}

void Scene::Destroy(Component* c) {
  if (!c || c->destroyQueued_) return;
  c->destroyQueued_ = true;
  componentDestroyQueue_.emplace_back(c);
}

void Scene::EndComponent(Component* c) {
  c->StopAllRoutines();
  // Only what woke up gets the closing calls: OnDisable (if enabled) before OnDestroy.
  if (!c->awoken_) return;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    detail::RunCallback(*c, "OnDisable", &Component::OnDisable);
  }
  detail::RunCallback(*c, "OnDestroy", &Component::OnDestroy);
}

void Scene::CallOnDestroy(GameObject* g) {
  std::vector<Ref<Component>> comps;
  for (auto& c : g->components()) comps.emplace_back(c.get());
  for (auto& r : comps)
    if (Component* c = r.Get()) EndComponent(c);
  std::vector<Ref<GameObject>> kids;
  for (auto& ch : g->children()) kids.emplace_back(ch.get());
  for (auto& k : kids)
    if (auto* ch = k.Get()) CallOnDestroy(ch);
}

void Scene::DestroyNow(GameObject* obj) {
  CallOnDestroy(obj);
  // OnDestroy handlers may have moved it; find it where it is now.
  if (GameObject* p = obj->parent()) {
    auto& sib = p->children_;
    std::erase_if(sib, [&](const std::unique_ptr<GameObject>& c) { return c.get() == obj; });
  } else {
    std::erase_if(roots_, [&](const std::unique_ptr<GameObject>& c) { return c.get() == obj; });
  }
}

void Scene::FlushDestroyed() {
  // Handlers may queue more removals; keep going until the queues are empty.
  for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty());
       ++round) {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& r : comps) {
      Component* c = r.Get();
      if (!c) continue;
      GameObject* g = c->gameObject();
      EndComponent(c);
      std::erase_if(g->components_, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objs)
      if (GameObject* g = r.Get()) DestroyNow(g);
  }
}

void Scene::Clear() {
  for (auto& r : roots_) Destroy(r.get());
  FlushDestroyed();
  roots_.clear();
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
}

void Scene::RegisterTemplate(const std::string& address, TemplateBuilder builder) {
  templates_[address] = std::move(builder);
}

bool Scene::HasTemplate(const std::string& address) const { return templates_.count(address) > 0; }

std::vector<std::string> Scene::TemplateAddresses() const {
  std::vector<std::string> out;
  for (const auto& [address, builder] : templates_) out.push_back(address);
  return out;
}

GameObject* Scene::Instantiate(const std::string& address, GameObject* parent) {
  auto it = templates_.find(address);
  if (it == templates_.end()) {
    Log::Error("No template registered under \"" + address + "\"");
    return nullptr;
  }
  auto builder = it->second;  // the builder may register templates itself
  GameObject* obj = builder(*this, parent);
  if (!obj) return nullptr;
  if (parent && obj->parent() != parent) obj->SetParent(parent, false);
  obj->SetName(obj->name() + "(Clone)");
  return obj;
}

namespace {
GameObject* FindRec(GameObject* g, const std::string& name) {
  if (!g->activeSelf()) return nullptr;
  if (g->name() == name) return g;
  for (auto& c : g->children())
    if (auto* f = FindRec(c.get(), name)) return f;
  return nullptr;
}
void TagRec(GameObject* g, const std::string& tag, std::vector<GameObject*>& out) {
  if (!g->activeSelf()) return;
  if (g->tag() == tag) out.push_back(g);
  for (auto& c : g->children()) TagRec(c.get(), tag, out);
}
void CollectActive(GameObject* g, std::vector<Component*>& out) {
  if (!g->activeSelf()) return;
  for (auto& c : g->components())
    if (c->enabled()) out.push_back(c.get());
  for (auto& ch : g->children()) CollectActive(ch.get(), out);
}
size_t CountRec(const GameObject* g) {
  size_t n = 1;
  for (auto& c : g->children()) n += CountRec(c.get());
  return n;
}
}  // namespace

GameObject* Scene::Find(const std::string& name) const {
  for (auto& r : roots_)
    if (auto* f = FindRec(r.get(), name)) return f;
  return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
  auto all = FindAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Scene::FindAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (auto& r : roots_) TagRec(r.get(), tag, out);
  return out;
}

std::vector<Component*> Scene::ActiveComponents() const {
  std::vector<Component*> out;
  for (auto& r : roots_) CollectActive(r.get(), out);
  return out;
}

size_t Scene::ObjectCount() const {
  size_t n = 0;
  for (auto& r : roots_) n += CountRec(r.get());
  return n;
}

std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* obj) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == obj) {
      auto p = std::move(*it);
      roots_.erase(it);
      return p;
    }
  return nullptr;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> obj) { roots_.push_back(std::move(obj)); }

namespace {
std::map<std::string, int>& LayerTable() {
  static std::map<std::string, int> t = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2},
                                         {"Water", 4},   {"UI", 5}};
  return t;
}
}  // namespace

int Scene::LayerNameToIndex(const std::string& name) {
  auto& t = LayerTable();
  auto it = t.find(name);
  if (it != t.end()) return it->second;
  int next = 8;
  for (auto& [n, i] : t) next = std::max(next, i + 1);
  if (next > 31) return -1;
  t[name] = next;
  return next;
}

std::string Scene::LayerIndexToName(int layer) {
  for (auto& [n, i] : LayerTable())
    if (i == layer) return n;
  return "";
}

int Scene::LayerMask(std::initializer_list<const char*> names) {
  int mask = 0;
  for (const char* n : names) {
    int i = LayerNameToIndex(n);
    if (i >= 0) mask |= 1 << i;
  }
  return mask;
}

}  // namespace engine
