/*
 * Holds the reduced-motion flag per Runtime, looked up through the current one at each call, so a
 * write without a Runtime is dropped.
 */
#include "engine/motion.h"

#include "engine/runtime.h"
#include "engine/runtime_local.h"

namespace engine::motion {
namespace {
struct Flag {
  bool reduced = false;
};
RuntimeLocal<Flag>& Flags() {
  static RuntimeLocal<Flag> f;
  return f;
}
}  // namespace

bool Reduced() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt && Flags().Get(*rt).reduced;
}

void SetReduced(bool reduced) {
  if (Runtime* rt = Runtime::CurrentOrNull()) Flags().Get(*rt).reduced = reduced;
}

}  // namespace engine::motion
