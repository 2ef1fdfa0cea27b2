/*
 * Owns the tree of objects and keeps the indexes over it in step: buckets by type, name and tag,
 * and the ordered lists that the frame loop walks. Components joining a list wait as newcomers
 * until a pass begins, then are merged in hierarchy order; leaving one only blanks a slot. Destroy
 * merely queues, and FlushDestroyed later runs the closing callbacks and frees the memory. Sibling
 * keys let two objects be ordered without searching their parents' child lists. Layer names sit in
 * one table shared by all scenes.
 */
#include "engine/scene.h"

#include <algorithm>
#include <map>

#include "engine/log.h"

namespace engine {

// ---- frame lists -------------------------------------------------------------------------

// A slot of -1 is no list, 0 and up a place in items_, -2 and down a place among the newcomers.
void ComponentList::Add(Component* c) {
  int& slot = c->slots_[which_];
  if (slot != -1) return;
  // The third newcomer, with two already pending, gets -4; Remove turns it back with -2 - (-4) =
  // 2.
  slot = -2 - static_cast<int>(pending_.size());
  pending_.push_back(c);
}

bool ComponentList::Has(const Component* c) const { return c->slots_[which_] != -1; }

// Blanks the slot instead of erasing it, so the indexes a running pass relies on do not shift. A
// component that is not listed is left alone.
void ComponentList::Remove(Component* c) {
  int& slot = c->slots_[which_];
  if (slot == -1) return;
  if (slot >= 0) {
    items_[static_cast<size_t>(slot)] = nullptr;
    ++holes_;
  } else {
    pending_[static_cast<size_t>(-2 - slot)] = nullptr;
    ++pendingHoles_;
  }
  slot = -1;
  // Outside a pass, close the holes once they are half the list: amortised constant time.
  if (passes_ == 0 && holes_ > 16 && holes_ * 2 > items_.size()) Compact(items_, false);
  // With 17 holes, a list of 33 is compacted (34 > 33) and one of 34 is not.
  if (passes_ == 0 && pendingHoles_ > 16 && pendingHoles_ * 2 > pending_.size()) Compact(pending_, true);
}

// Slides the survivors forward without changing their order, so a sorted list stays sorted. Each
// moved component's slot must be rewritten with it, or a later Remove would blank someone else's
// entry.
void ComponentList::Compact(std::vector<Component*>& v, bool pending) {
  size_t out = 0;
  for (Component* c : v) {
    if (!c) continue;
    c->slots_[which_] = pending ? -2 - static_cast<int>(out) : static_cast<int>(out);
    v[out++] = c;
  }
  v.resize(out);
  (pending ? pendingHoles_ : holes_) = 0;
}

namespace {
// Beyond this many newcomers (a level being built) one walk of the scene orders the list
// faster than sorting them by their ancestry.
constexpr size_t kSortNewcomersLimit = 1024;
}  // namespace

// Visits an object's components, then its children, which is the order ComponentPrecedes defines,
// so the result needs no sort. Any slot other than -1 counts, so listed components and newcomers
// are gathered together.
void ComponentList::CollectListed(const GameObject* g, ComponentList* const* lists, size_t n) {
  for (const auto& c : g->components())
    for (size_t i = 0; i < n; ++i)
      if (c->slots_[lists[i]->which_] != -1) lists[i]->items_.push_back(c.get());
  for (const auto& ch : g->children()) CollectListed(ch.get(), lists, n);
}

bool ComponentList::Crowded() const { return pending_.size() - pendingHoles_ > kSortNewcomersLimit; }

void ComponentList::Rebuild() {
  // A level being built crowds every list at once: the others not in a pass now are rebuilt
  // in the same walk of the scene, instead of a walk each.
  ComponentList* lists[3] = {this};
  // The array has room for this list and two more, so scene_->lists_ must not name more than that.
  size_t n = 1;
  for (ComponentList* other : scene_->lists_)
    if (other != this && other->passes_ == 0 && other->Crowded()) lists[n++] = other;
  // The walk collects the old entries again along with the newcomers; keeping them would list them
  // twice.
  for (size_t i = 0; i < n; ++i) lists[i]->items_.clear();
  for (const auto& r : scene_->roots()) CollectListed(r.get(), lists, n);
  for (size_t i = 0; i < n; ++i) {
    ComponentList& list = *lists[i];
    list.pending_.clear();
    list.holes_ = list.pendingHoles_ = 0;
    // Slots are renumbered only after the walk, which uses them as its test of membership.
    for (size_t k = 0; k < list.items_.size(); ++k) list.items_[k]->slots_[list.which_] = static_cast<int>(k);
  }
}

// Brings the newcomers into items_. Must run only outside a pass, since it moves entries;
// BeginPass sees to that.
void ComponentList::Settle() {
  if (pending_.empty()) return;
  if (Crowded()) {
    Rebuild();
    return;
  }
  // Holes go first, as the comparison below dereferences each pointer.
  if (holes_ > 0) Compact(items_, false);
  if (pendingHoles_ > 0) Compact(pending_, true);
  auto before = Scene::ComponentPrecedes;
  std::sort(pending_.begin(), pending_.end(), before);
  size_t mid = items_.size();
  items_.insert(items_.end(), pending_.begin(), pending_.end());
  // Merging needs both halves sorted. The old half stays so because Relist takes moved components
  // out and adds them again as newcomers.
  std::inplace_merge(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(mid), items_.end(), before);
  pending_.clear();
  // Every entry from the first insertion on may have shifted, and former newcomers still hold
  // negative slots.
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->slots_[which_] = static_cast<int>(i);
}

void ComponentList::BeginPass() {
  // Only the outermost pass settles; a nested one must not move entries under the outer loop.
  if (passes_++ == 0) Settle();
}

void ComponentList::EndPass() {
  // Newcomers stay pending here and are merged when the next outermost pass begins.
  if (--passes_ == 0 && holes_ > 0) Compact(items_, false);
}

void Scene::Enlist(Component* c) {
  if (!c->started_) starts_.Add(c);
  if (!c->skipUpdate_) updates_.Add(c);
  if (!c->skipLateUpdate_) lateUpdates_.Add(c);
}

void Scene::Delist(Component* c) {
  starts_.Remove(c);
  updates_.Remove(c);
  lateUpdates_.Remove(c);
}

// ---- indexes -----------------------------------------------------------------------------

void Scene::Index(Component* c) {
  // By the address of the type's description first: hashing a type_index hashes the type's
  // whole name, and a level adds hundreds of thousands of components.
  const std::type_info& type = typeid(*c);
  // The first map finds the bucket by address, the second by type, so two descriptions of one type
  // still share a bucket. Both bucketOf_ and typeBucket_ keep the bucket's address, so byType_
  // must not move its values.
  std::vector<Component*>*& known = bucketOf_[&type];
  if (!known) known = &byType_[std::type_index(type)];
  auto& bucket = *known;
  c->typeBucket_ = &bucket;
  c->typeSlot_ = bucket.size();
  bucket.push_back(c);
  Reordered();
  // The answer is stored so that Destroy and Unindex report a layout change for the same
  // components that Index did.
  c->shapesLayout_ = c->ShapesLayout();
  if (c->shapesLayout_) LayoutChanged(*c->gameObject());
}

// Constant-time removal: taking A from [A, B, C] leaves [C, B] and gives C slot 0. If c is itself
// last, the copy changes nothing. Buckets are therefore not in hierarchy order.
void Scene::Unindex(Component* c) {
  auto& bucket = *c->typeBucket_;
  Component* last = bucket.back();
  bucket[c->typeSlot_] = last;
  last->typeSlot_ = c->typeSlot_;
  bucket.pop_back();
  c->typeBucket_ = nullptr;
  Reordered();
  if (c->shapesLayout_) LayoutChanged(*c->gameObject());
}

void Scene::LayoutChanged(GameObject& g) {
  ++layoutTick_;
  // A childless object stamps just itself; one with children moves the epoch of the whole scene.
  // Both take their value from the same counter.
  if (g.children_.empty()) g.layoutStamp_ = layoutTick_;
  else layoutEpoch_ = layoutTick_;
}

// Expects the new tag to be set already, with the old one passed in. Untagged objects are kept out
// of the index, which is why FindAllWithTag walks the tree for them.
void Scene::IndexTag(GameObject* g, const std::string& oldTag) {
  if (oldTag != GameObject::kUntagged) {
    auto it = byTag_.find(oldTag);
    if (it != byTag_.end()) {
      std::erase(it->second, g);
      if (it->second.empty()) byTag_.erase(it);
    }
  }
  if (g->tag() != GameObject::kUntagged) byTag_[g->tag()].push_back(g);
}

// Many objects share a name (every cell has a "Default"): removal swaps with the last.
void Scene::IndexName(GameObject* g) {
  auto& bucket = byName_[g->name_];
  g->nameSlot_ = bucket.size();
  bucket.push_back(g);
}

// Looks the bucket up by the current name, so it must run before name_ changes; nameSlot_ is only
// meaningful in that bucket.
void Scene::UnindexName(GameObject* g) {
  auto it = byName_.find(g->name_);
  if (it == byName_.end()) return;
  auto& bucket = it->second;
  GameObject* last = bucket.back();
  bucket[g->nameSlot_] = last;
  last->nameSlot_ = g->nameSlot_;
  bucket.pop_back();
  if (bucket.empty()) byName_.erase(it);
}

bool Scene::Listed(const Component* c, bool includeInactive) {
  return !c->destroyQueued_ && (includeInactive || c->gameObject()->activeInHierarchy());
}

// Depth-first order, parents before children. For root R with children X (key 0) and Y (key 1),
// the paths X, R and Y, R lose the shared R, and 0 < 1 puts X first. Comparing R with X leaves R's
// path empty, so R comes first.
bool Scene::Precedes(const GameObject* a, const GameObject* b) {
  if (a == b) return false;
  // The two paths from the roots; where they part, the earlier sibling comes first.
  const GameObject* pa[64];
  const GameObject* pb[64];
  size_t na = 0, nb = 0;
  for (const GameObject* g = a; g && na < 64; g = g->parent()) pa[na++] = g;
  for (const GameObject* g = b; g && nb < 64; g = g->parent()) pb[nb++] = g;
  while (na > 0 && nb > 0 && pa[na - 1] == pb[nb - 1]) --na, --nb;
  if (na == 0) return true;   // a is an ancestor of b
  if (nb == 0) return false;  // b is an ancestor of a
  return pa[na - 1]->siblingKey_ < pb[nb - 1]->siblingKey_;
}

bool Scene::ComponentPrecedes(const Component* a, const Component* b) {
  if (a->gameObject() != b->gameObject()) return Precedes(a->gameObject(), b->gameObject());
  // On one object: in the order they were added.
  for (const auto& c : a->gameObject()->components()) {
    if (c.get() == a) return true;
    if (c.get() == b) return false;
  }
  return false;
}

// Call after g was inserted at the front or back of its sibling list, as its neighbour there
// supplies the key. Siblings appended in turn get 0, 1, 2; one then put first gets -1. Gaps left
// by removals do no harm, since only the order of keys counts.
void Scene::Placed(GameObject* g, bool first, bool moved) {
  const auto& sib = g->parent() ? g->parent()->children() : roots_;
  // Keys only grow at the end and shrink at the front, so siblings compare by key.
  if (sib.size() < 2) g->siblingKey_ = 0;
  else if (first) g->siblingKey_ = sib[1]->siblingKey_ - 1;
  else g->siblingKey_ = sib[sib.size() - 2]->siblingKey_ + 1;
  Reordered();
  // What moved takes a new place in the frame lists; nothing else changes order.
  if (moved) Relist(g);
}

// Taking a component out and adding it again makes it a newcomer, which Settle sorts into its new
// place. If it moves during a pass before its turn, it waits for a later pass. Children follow, as
// their place depends on their ancestors.
void Scene::Relist(GameObject* g) {
  for (auto& c : g->components_) {
    Component* p = c.get();
    for (ComponentList* list : {&starts_, &updates_, &lateUpdates_}) {
      if (!list->Has(p)) continue;
      list->Remove(p);
      list->Add(p);
    }
  }
  for (auto& ch : g->children_) Relist(ch.get());
}

void Scene::SortByHierarchy(std::vector<Component*>& v) {
  if (v.size() > 1) std::sort(v.begin(), v.end(), ComponentPrecedes);
}

Scene::Scene() = default;
Scene::~Scene() { Clear(); }

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(this, name);
  GameObject* raw = obj.get();
  roots_.push_back(std::move(obj));
  Placed(raw, false, false);
  if (parent) raw->SetParent(parent, false);
  return raw;
}

// The object stays in the tree, and pointers to it stay usable, until FlushDestroyed. The flag
// stops a second call from queueing it twice.
void Scene::Destroy(GameObject* obj) {
  if (!obj || obj->destroyQueued_) return;
  obj->destroyQueued_ = true;
  destroyQueue_.emplace_back(obj);
}

void Scene::Destroy(Component* c) {
  if (!c || c->destroyQueued_) return;
  c->destroyQueued_ = true;
  ActivityChanged();
  if (c->shapesLayout_) LayoutChanged(*c->gameObject());  // lookups stop finding it now
  componentDestroyQueue_.emplace_back(c);
}

void Scene::EndComponent(Component* c) {
  // Routines stop even on a component that never woke, as they may have been started anyway.
  c->StopAllRoutines();
  // Only what woke up gets the closing calls: OnDisable (if enabled) before OnDestroy.
  if (!c->awoken_) return;
  if (c->enabledCalled_) {
    // Marked before the callback, so the component already counts as disabled while OnDisable
    // runs.
    c->MarkDisabled();
    detail::RunCallback(*c, "OnDisable", &Component::OnDisable);
  }
  detail::RunCallback(*c, "OnDestroy", &Component::OnDestroy);
}

void Scene::CallOnDestroy(GameObject* g) {
  // Handlers may add or destroy components and children, so the loops run over copied Refs and
  // skip those that have gone. Parents get their closing calls before their children.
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
    // Erasing the owning pointer frees the object together with its subtree.
    std::erase_if(sib, [&](const std::unique_ptr<GameObject>& c) { return c.get() == obj; });
  } else {
    std::erase_if(roots_, [&](const std::unique_ptr<GameObject>& c) { return c.get() == obj; });
  }
}

void Scene::FlushDestroyed() {
  // Handlers may queue more removals; keep going until the queues are empty.
  for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty());
       ++round) {
    // The queue is moved out first, so requests made by handlers land in a fresh one and are taken
    // in the next round. After 64 rounds the rest waits for the next call, which keeps handlers
    // that queue each other from looping forever.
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

// Destroy only marks and queues, so roots_ does not change under the loop. Roots that handlers
// create during the flush are not queued by it; roots_.clear() drops them. A second call on an
// empty scene does nothing.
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

// Returns null for an unknown address or when the builder yields nothing. A builder may ignore the
// parent it is given; the object is then attached here. "Door" comes out as "Door(Clone)".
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
void TagRec(GameObject* g, const std::string& tag, std::vector<GameObject*>& out) {
  // Stopping at an inactive object skips its whole subtree, so checking activeSelf on the way down
  // amounts to activeInHierarchy.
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
  auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  GameObject* first = nullptr;
  // Bucket order is arbitrary after removals, so the earliest active object in the hierarchy is
  // picked in one scan, without sorting.
  for (GameObject* g : it->second)
    if (g->activeInHierarchy() && (!first || Precedes(g, first))) first = g;
  return first;
}

// Unlike Find, this includes inactive objects.
std::vector<GameObject*> Scene::FindAllNamed(const std::string& name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return {};
  std::vector<GameObject*> out = it->second;
  std::sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) { return Precedes(a, b); });
  return out;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
  auto all = FindAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Scene::FindAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  if (tag == GameObject::kUntagged) {
    // The walk already yields hierarchy order, so this branch needs no sort.
    for (auto& r : roots_) TagRec(r.get(), tag, out);
    return out;
  }
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (GameObject* g : it->second)
    if (g->activeInHierarchy()) out.push_back(g);
  std::sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) { return Precedes(a, b); });
  return out;
}

// Returns raw pointers valid only as long as nothing is destroyed; Runtime::CallEach wraps them in
// Refs before it calls handlers.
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

// Passes ownership to the caller, or returns null if obj is not a root. The remaining roots keep
// their keys, which still ascend.
std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* obj) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == obj) {
      auto p = std::move(*it);
      roots_.erase(it);
      return p;
    }
  return nullptr;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> obj) {
  GameObject* g = obj.get();
  roots_.push_back(std::move(obj));
  Placed(g, false, true);
}

namespace {
std::map<std::string, int>& LayerTable() {
  // Lives as long as the process, so layers added under one Runtime keep their numbers in the
  // next.
  static std::map<std::string, int> t = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2},
                                         {"Water", 4},   {"UI", 5}};
  return t;
}
}  // namespace

// An unknown name is registered by asking for it. The first new one gets 8, since the highest
// built-in layer is 5, and later ones count up to 31, the last bit of a mask. After that the
// answer is -1.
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

// {"Water", "UI"} gives 1 << 4 | 1 << 5 = 48. New names are registered on the way, and a name that
// finds no free layer adds no bit.
int Scene::LayerMask(std::initializer_list<const char*> names) {
  int mask = 0;
  for (const char* n : names) {
    int i = LayerNameToIndex(n);
    if (i >= 0) mask |= 1 << i;
  }
  return mask;
}

}  // namespace engine
