#pragma once
// Where the authored content pack lives. The front end sets it once at start.
#include <string>

namespace engine {

class Content {
 public:
  // --content DIR if given, else the installed copy beside the binary
  // (<bin>/../share/tillwright-farm/content), else the source tree the binary was built from.
  static std::string Resolve(const std::string& explicitDir, const std::string& argv0);
  static void SetRoot(std::string root);
  static const std::string& Root();
  // Root() + "/" + relative.
  static std::string Path(const std::string& relative);
};

}  // namespace engine
