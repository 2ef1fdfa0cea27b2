#pragma once
// Where the authored content pack lives. The front end sets it once at start.
#include <string>

namespace engine {

class Content {
 public:
  // --content DIR if given, else the installed copy beside the binary
  // (<prefix>/games/../share/tillwright-farm/content), else, for a binary still in the build
  // folder it was built in, the source tree's content/. Throws engine::Error when none applies:
  // an installed binary never reads the build machine's source tree.
  static std::string Resolve(const std::string& explicitDir, const std::string& argv0);
  static void SetRoot(std::string root);
  static const std::string& Root();
  // Root() + "/" + relative.
  static std::string Path(const std::string& relative);
  // The "version" of DIR/pack.json; throws engine::Error naming the file when it is missing,
  // malformed or has no version.
  static std::string PackVersion(const std::string& dir);
};

}  // namespace engine
