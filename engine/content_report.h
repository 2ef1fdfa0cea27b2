#pragma once
// Content errors the game meets and goes on without (a level that cannot start, a farm left
// empty): logged as errors, and kept with their place for whoever checks the pack while a
// record is open (the content check opens one around the game's start).
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content_error.h"

namespace engine {

struct ReportedContentError {
  ContentError error;
  std::string context;  // what the game was doing, as logged before the error ("Field: level 3 cannot start: ")
  std::string after;    // what it does instead, as logged after it ("; the farm stays empty")
  std::string logged;   // the line as logged
};

// Logs `context` + the error's message + `after` as an error and keeps it in the open record.
void ReportContentError(const ContentError& error, std::string_view context = {}, std::string_view after = {});
// The same for whatever a load or a handler threw: a content error is reported as above, any
// other is only logged.
void LogError(const std::exception& error, std::string_view context = {}, std::string_view after = {});

// Keeps what is reported while it is open; records nest, the newest one keeps them.
class ContentErrorRecord {
 public:
  ContentErrorRecord();
  ~ContentErrorRecord();
  ContentErrorRecord(const ContentErrorRecord&) = delete;
  ContentErrorRecord& operator=(const ContentErrorRecord&) = delete;

  // What was reported since it opened or was last taken, in order.
  std::vector<ReportedContentError> Take();

 private:
  friend void ReportContentError(const ContentError&, std::string_view, std::string_view);
  ContentErrorRecord* outer_;
  std::vector<ReportedContentError> reported_;
};

}  // namespace engine
