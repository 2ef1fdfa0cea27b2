/*
 * Implements the scene tree: world placement worked out on demand from local values up the parent
 * chain, and the Awake, OnEnable and OnDisable calls that follow changes of activity. Attach,
 * SetActive, SetParent and SetEnabled work on shared flags: awoken_ lets Awake run once,
 * enabledCalled_ pairs OnEnable with OnDisable. Callbacks may change the tree or these flags, so
 * the code tests them again after running one. Renames, retags and moves are reported to the
 * scene, which keeps its own indexes.
 */
#include "engine/object.h"

#include "engine/error.h"

#include <typeinfo>

#include "engine/event.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/scene.h"

#include <cxxabi.h>

namespace engine {

// ---- Transform ---------------------------------------------------------------------------

unsigned long long Transform::NextStamp() {
  static unsigned long long last = 0;
  return ++last;
}

// Restamps the whole subtree, since a child's world placement depends on its ancestors even when
// its local values stay the same.
void Transform::Moved() {
  stamp_ = NextStamp();
  for (const auto& child : owner_->children()) child->transform().Moved();
}

Transform* Transform::parent() const {
  return owner_->parent() ? &owner_->parent()->transform() : nullptr;
}

// Scales, rotates, then translates, and hands the result up to the root. With local scale 2, no
// rotation and position (1,0,0), the point (3,0,0) becomes (7,0,0) in the parent's space.
Vec3 Transform::TransformPoint(Vec3 p) const {
  Vec3 inParent = localPosition_ + localRotation_.Rotate(Vec3::Scale(localScale_, p));
  auto* par = parent();
  return par ? par->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse: the recursion removes the outermost ancestor first, this
// object's own offset, rotation and scale last.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  auto* par = parent();
  Vec3 inParent = par ? par->InverseTransformPoint(world) : world;
  Vec3 v = localRotation_.Inverse().Rotate(inParent - localPosition_);
  // An axis scaled to almost zero has no inverse; 0 there keeps infinities and NaN out of the
  // result.
  auto safe = [](float s) { return std::abs(s) < 1e-12f ? 0.0f : 1.0f / s; };
  return {v.x * safe(localScale_.x), v.y * safe(localScale_.y), v.z * safe(localScale_.z)};
}

Vec3 Transform::position() const {
  auto* par = parent();
  return par ? par->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
  auto* par = parent();
  SetLocalPosition(par ? par->InverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
  auto* par = parent();
  return par ? par->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat q) {
  auto* par = parent();
  // World is parent times local, so local is the parent's inverse times world; quaternion products
  // do not commute, so the order matters.
  SetLocalRotation(par ? par->rotation().Inverse() * q : q);
}

// Multiplies axis by axis and ignores the rotations between levels, so it is only approximate for
// a rotated child of an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
  auto* par = parent();
  return par ? Vec3::Scale(par->lossyScale(), localScale_) : localScale_;
}

void Transform::LookAt(Vec3 target, Vec3 up) {
  Vec3 dir = target - position();
  if (dir.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, up));
}

// ---- Component ---------------------------------------------------------------------------

void detail::RunCallback(Component& c, const char* what, void (Component::*callback)()) {
  try {
    (c.*callback)();
  } catch (const std::exception& e) {
    ReportHandlerError((std::string(what) + " of " + c.name()).c_str(), &e);
  } catch (...) {
    ReportHandlerError((std::string(what) + " of " + c.name()).c_str(), nullptr);
  }
}

namespace detail {
void ThrowEmptyRef(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence the free below, which also accepts the
  // null of a failed call.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : type.name();
  std::free(demangled);
  throw Error("Ref<" + name + ">: the object is gone or was never set");
}
}  // namespace detail

Component::~Component() {
  // The scheduler holds these states too, so they are stopped here lest one resume after its
  // component is gone.
  for (auto& r : routines_) RoutineScheduler::Stop(r);
  if (owner_ && (slots_[0] >= 0 || slots_[1] >= 0 || slots_[2] >= 0)) owner_->scene()->Delist(this);
  if (owner_ && typeBucket_) owner_->scene()->Unindex(this);
}

void Component::MarkEnabled() {
  // Set before OnEnable runs, so a callback that disables the component again finds the flag and
  // gets its OnDisable.
  enabledCalled_ = true;
  if (owner_) owner_->scene()->Enlist(this);
}

void Component::MarkDisabled() {
  enabledCalled_ = false;
  if (owner_) owner_->scene()->Delist(this);
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

std::string Component::Description() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);
  return name() + " (" + out + ")";
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // On an inactive object only the flag changes; PropagateActive acts on it once the object
  // becomes active.
  if (!owner_ || !owner_->activeInHierarchy()) return;
  if (e) {
    if (!awoken_) {
      awoken_ = true;
      detail::RunCallback(*this, "Awake", &Component::Awake);
    }
    // Awake may have changed things; enable only what is still meant to be.
    if (enabled_ && !enabledCalled_ && !destroyQueued_ && owner_->activeInHierarchy()) {
      MarkEnabled();
      detail::RunCallback(*this, "OnEnable", &Component::OnEnable);
    }
  } else if (enabledCalled_) {
    MarkDisabled();
    detail::RunCallback(*this, "OnDisable", &Component::OnDisable);
  }
}

std::shared_ptr<RoutineState> Component::StartRoutine(Routine routine) {
  std::erase_if(routines_, [](const auto& r) { return r->done || r->stopped; });
  auto* rt = Runtime::CurrentOrNull();
  if (!rt) return nullptr;
  auto state = rt->Routines().Start(std::move(routine), owner_ ? owner_->name() : "?");
  // A routine can be done by the time Start returns; it is not kept, but the caller still gets its
  // state.
  if (!state->done) routines_.push_back(state);
  return state;
}

void Component::StopRoutine(const std::shared_ptr<RoutineState>& routine) {
  RoutineScheduler::Stop(routine);
  // Let go of it here too, so its frame is freed with the scheduler's hold.
  std::erase(routines_, routine);
}

void Component::StopAllRoutines() {
  for (auto& r : routines_) RoutineScheduler::Stop(r);
  routines_.clear();
}

// ---- GameObject --------------------------------------------------------------------------

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {
  scene_->IndexName(this);
}

GameObject::~GameObject() {
  // Children and components go while this object's members are still alive, because component
  // destructors reach the scene through owner_.
  children_.clear();
  components_.clear();
  scene_->UnindexName(this);
  if (tag_ != kUntagged) {
    std::string old = std::move(tag_);
    tag_ = kUntagged;
    scene_->IndexTag(this, old);
  }
}

void GameObject::SetName(std::string n) {
  if (n == name_) return;
  // The scene must unindex under the old name and index under the new one, so the assignment
  // stands between the two calls.
  scene_->UnindexName(this);
  name_ = std::move(n);
  scene_->IndexName(this);
}

void GameObject::SetTag(std::string t) {
  if (t == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(t);
  scene_->IndexTag(this, old);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return true;
}

void GameObject::SetLayerRecursive(int l) {
  layer_ = l;
  for (auto& c : children_) c->SetLayerRecursive(l);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Owner and list entry are set before Awake, which can then use transform(), name() and the
  // other components. On an inactive object, Awake waits for PropagateActive.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  scene_->Index(raw);
  if (activeInHierarchy()) {
    raw->awoken_ = true;
    detail::RunCallback(*raw, "Awake", &Component::Awake);
    // An Awake that turns its component off and on again has already had OnEnable through
    // SetEnabled; enabledCalled_ prevents a second call.
    if (raw->enabled_ && !raw->destroyQueued_ && !raw->enabledCalled_ && activeInHierarchy()) {
      raw->MarkEnabled();
      detail::RunCallback(*raw, "OnEnable", &Component::OnEnable);
    }
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  scene_->ActivityChanged();
  bool now = activeInHierarchy();
  // Under an inactive parent both values are false, so only activeSelf_ changes and no callbacks
  // run.
  if (was != now) PropagateActive(now);
}

void GameObject::PropagateActive(bool nowActive) {
  // Callbacks may add or destroy components, which would break a loop over components_ itself. The
  // refs of destroyed ones come back null and are skipped.
  std::vector<Ref<Component>> snapshot;
  for (auto& c : components_) snapshot.emplace_back(c.get());
  for (auto& ref : snapshot) {
    // A callback that flipped the object back has propagated that change itself.
    if (activeInHierarchy() != nowActive) return;
    Component* c = ref.Get();
    if (!c) continue;
    if (nowActive) {
      if (!c->awoken_) {
        c->awoken_ = true;
        detail::RunCallback(*c, "Awake", &Component::Awake);
      }
      if (c->enabled_ && !c->enabledCalled_ && !c->destroyQueued_ && activeInHierarchy()) {
        c->MarkEnabled();
        detail::RunCallback(*c, "OnEnable", &Component::OnEnable);
      }
    } else {
      if (c->enabledCalled_) {
        c->MarkDisabled();
        detail::RunCallback(*c, "OnDisable", &Component::OnDisable);
      }
      // Deactivating the object ends routines even of components that were already disabled;
      // SetEnabled(false) alone leaves them running.
      c->StopAllRoutines();
    }
  }
  std::vector<Ref<GameObject>> kids;
  for (auto& ch : children_) kids.emplace_back(ch.get());
  for (auto& k : kids) {
    if (activeInHierarchy() != nowActive) return;
    // A child switched off itself is inactive either way, and one that a callback moved to another
    // parent was handled by SetParent.
    if (auto* g = k.Get(); g && g->activeSelf_ && g->parent_ == this) g->PropagateActive(nowActive);
  }
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (GameObject* g = newParent; g; g = g->parent_)
    if (g == this) return;  // would make a loop
  // World placement and activity must be read before the tree changes, as both depend on the old
  // parent.
  Vec3 worldPos = transform_.position();
  Quat worldRot = transform_.rotation();
  bool was = activeInHierarchy();
  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& sib = parent_->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        sib.erase(it);
        break;
      }
  } else {
    self = scene_->DetachRoot(this);
  }
  if (!self) return;
  scene_->LayoutChanged(*this);
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
    scene_->Placed(this, false, !components_.empty() || !children_.empty());
  } else {
    scene_->AdoptRoot(std::move(self));
  }
  transform_.Moved();
  // The setters convert through the new parent. Scale is not compensated, so the world size may
  // change; without the flag the local values stay and the object may jump.
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
  }
  bool now = activeInHierarchy();
  if (was != now) PropagateActive(now);
}

// Takes one name per step among direct children, the first match in sibling order: "Arm/Hand"
// finds the child Arm, then its child Hand. A step without a match gives nullptr.
GameObject* GameObject::Find(const std::string& path) const {
  const GameObject* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const GameObject* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

int GameObject::SiblingIndex() const {
  const auto& sib = parent_ ? parent_->children_ : scene_->roots();
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetAsLastSibling() {
  if (!parent_) {
    if (auto self = scene_->DetachRoot(this)) scene_->AdoptRoot(std::move(self));
    return;
  }
  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
  if (it == sib.end()) return;
  // Moves this object to the end and keeps the order of the others: B in A B C D gives A C D B.
  std::rotate(it, it + 1, sib.end());
  scene_->Placed(this, false, true);
}

void GameObject::SetAsFirstSibling() {
  auto& sib = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
  if (it == sib.end()) return;
  std::rotate(sib.begin(), it, it + 1);
  scene_->Placed(this, true, true);
}

}  // namespace engine
