/*
 * Logs errors and, while a record is open, keeps the content errors with their place. LogError
 * picks those out by dynamic type and passes them to ReportContentError; g_record points at the
 * innermost open record, which alone collects them.
 */
#include "engine/content_report.h"

#include <utility>

#include "engine/log.h"

namespace engine {

namespace {
ContentErrorRecord* g_record = nullptr;
}  // namespace

void ReportContentError(const ContentError& error, std::string_view context, std::string_view after) {
  std::string line = std::string(context) + error.what() + std::string(after);
  Log::Error(line);
  if (g_record) g_record->reported_.push_back({error, std::string(context), std::string(after), std::move(line)});
}

void LogError(const std::exception& error, std::string_view context, std::string_view after) {
  if (const auto* content = dynamic_cast<const ContentError*>(&error)) {
    ReportContentError(*content, context, after);
    return;
  }
  Log::Error(std::string(context) + error.what() + std::string(after));
}

// outer_ links the open records into a stack, so they must close in reverse order of opening.
ContentErrorRecord::ContentErrorRecord() : outer_(g_record) { g_record = this; }

ContentErrorRecord::~ContentErrorRecord() { g_record = outer_; }

std::vector<ReportedContentError> ContentErrorRecord::Take() { return std::exchange(reported_, {}); }

}  // namespace engine
