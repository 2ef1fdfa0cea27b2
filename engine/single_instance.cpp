/*
 * Settles the losing side of a SingleInstance claim. A duplicate is logged under its readable type
 * name and then handed to its scene's Destroy, while a replaced holder goes there without a log
 * line.
 */
#include "engine/single_instance.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace engine::detail {

namespace {
std::string NameOf(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && demangled) ? demangled : type.name();
  std::free(demangled);
  return out;
}
}  // namespace

void ReportDuplicate(const std::type_info& type) {
  Log::Warning(NameOf(type) + ": a second instance was removed; the first stays in charge");
}

void RemoveDuplicate(Component* newcomer, const std::type_info& type) {
  ReportDuplicate(type);
  GameObject* object = newcomer->gameObject();
  if (!object || !object->scene()) return;
  // A size of 1 means the newcomer is alone on its object, so the whole object goes; with 2 or
  // more the others stay.
  if (object->components().size() == 1) object->scene()->Destroy(object);
  else object->scene()->Destroy(newcomer);
}

void RemoveReplaced(Component* older) {
  if (!older) return;
  if (GameObject* object = older->gameObject(); object && object->scene()) object->scene()->Destroy(older);
}

}  // namespace engine::detail
