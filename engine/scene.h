#pragma once
// The scene: owns every game object, queues destruction to the end of the frame and
// instantiates registered templates by address.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

// A template builds a fresh object tree under `parent`; Instantiate names the copy "Name(Clone)".
using TemplateBuilder = std::function<GameObject*(Scene& scene, GameObject* parent)>;

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);

  // Removal at the end of the frame: code later in the same frame still sees the object.
  void Destroy(GameObject* obj);
  void Destroy(Component* c);
  // Removes everything queued so far (the frame loop calls this last in a frame).
  void FlushDestroyed();
  // Removes every object now, calling OnDestroy (scene teardown).
  void Clear();

  void RegisterTemplate(const std::string& address, TemplateBuilder builder);
  bool HasTemplate(const std::string& address) const;
  // Every registered template address, sorted (tools list what can be instantiated).
  std::vector<std::string> TemplateAddresses() const;
  // Builds the template under parent; nullptr (and an error in the log) when unknown.
  GameObject* Instantiate(const std::string& address, GameObject* parent = nullptr);

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // First active object with that name anywhere, depth first.
  GameObject* Find(const std::string& name) const;
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;

  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_) {
      auto part = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

  // Every enabled component of active objects, in hierarchy order (frame loop phases).
  std::vector<Component*> ActiveComponents() const;

  // Named layers: "Default" is 0 and "UI" is 5; others get the next free number.
  static int LayerNameToIndex(const std::string& name);
  static std::string LayerIndexToName(int layer);
  static int LayerMask(std::initializer_list<const char*> names);

  // Internal hooks used by GameObject.
  std::unique_ptr<GameObject> DetachRoot(GameObject* obj);
  void AdoptRoot(std::unique_ptr<GameObject> obj);
  size_t ObjectCount() const;

 private:
  void DestroyNow(GameObject* obj);
  void CallOnDestroy(GameObject* obj);
  void EndComponent(Component* c);
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::map<std::string, TemplateBuilder> templates_;
};

}  // namespace engine
