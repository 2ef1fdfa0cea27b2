/*
 * Keeps translated texts in tables, one per language and collection, and reloads them when the
 * language changes. The current language is a single process-wide value. SetLanguage stores a new
 * one and raises OnLanguageChanged, on which each LocalizedStringTable starts a load through the
 * assets and announces the result with TableChanged. The assets get their tables from ReadTable,
 * which parses and checks the CSV file.
 */
#include "engine/string_tables.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/content.h"
#include "engine/csv.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {
namespace fs = std::filesystem;

// ---- StringTable ----------------------------------------------------------------------------

StringTable::StringTable(std::string collection, std::string language)
    : collection_(std::move(collection)), language_(std::move(language)) {}

const StringTableEntry* StringTable::GetEntry(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

// A repeated key keeps its position and its first line number; only the text is replaced.
// ReadTable rejects repeats before it gets here.
const StringTableEntry& StringTable::AddEntry(const std::string& key, std::string text, int line) {
  auto it = index_.find(key);
  if (it != index_.end()) {
    auto& e = entries_[it->second];
    e.LocalizedValue = std::move(text);
    return e;
  }
  // The size before the push is the position the new entry will take: the third entry is indexed
  // as 2.
  index_.emplace(key, entries_.size());
  entries_.push_back(StringTableEntry{key, std::move(text), line});
  return entries_.back();
}

// ---- StringTables ---------------------------------------------------------------------------

namespace {

// Empty means that no language has been chosen yet; SelectLanguage and CurrentLanguage both test
// for that.
std::string& CurrentLanguageStorage() {
  static std::string language;
  return language;
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Language codes name folders; anything else (paths, dots) is never one.
bool IsPlainCode(const std::string& code) {
  if (code.empty() || code.size() > 16) return false;
  return std::all_of(code.begin(), code.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
}

}  // namespace

std::vector<std::string> StringTables::Languages() {
  std::vector<std::string> out;
  std::error_code ec;
  // A missing strings folder sets ec, so the loop is skipped and the list comes back empty.
  for (auto it = fs::directory_iterator(Content::Path("strings"), ec);
       !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec)) out.push_back(it->path().filename().string());
  }
  // Directory iteration has no fixed order; sorting makes the list repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

bool StringTables::HasLanguage(const std::string& code) {
  if (!IsPlainCode(code)) return false;
  std::error_code ec;
  return fs::is_directory(Content::Path("strings/" + code), ec);
}

std::string StringTables::SystemLanguage() {
  // POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    // An empty variable counts as unset. The first one with a value decides alone: LC_ALL set to
    // "C" gives "" even when LANG names a language.
    if (!value || !*value) continue;
    // "de_DE.UTF-8", "de" -> "de"; "C", "C.UTF-8", "POSIX" name no language.
    std::string v = value;
    auto alpha = [&](size_t i) {
      return i < v.size() && std::isalpha(static_cast<unsigned char>(v[i]));
    };
    // Exactly two leading letters are needed. "de_DE" passes because its third character is "_",
    // "C" fails at the second test, and "POSIX" fails at the third.
    if (!alpha(0) || !alpha(1) || alpha(2)) return "";
    return Lower(v.substr(0, 2));
  }
  return "";
}

// Tries the full requested code, then its part before the first separator, then the system
// language. "de_AT" becomes "de_at"; without a folder of that name the cut at 2 leaves "de".
std::string StringTables::ChooseLanguage(const std::string& requested) {
  if (!requested.empty()) {
    std::string code = Lower(requested);
    if (HasLanguage(code)) return code;
    // "de_DE" or "de-AT" still finds "de".
    auto cut = code.find_first_of("_-.");
    if (cut != std::string::npos && HasLanguage(code.substr(0, cut))) return code.substr(0, cut);
    Log::Warning("No texts for language \"" + requested + "\"; using the system language");
  }
  std::string system = SystemLanguage();
  if (!system.empty() && HasLanguage(system)) return system;
  // The last resort is returned without a folder check, so a caller can receive a code that
  // HasLanguage denies.
  return "en";
}

void StringTables::SelectLanguage(const std::string& requested) {
  std::string code = ChooseLanguage(requested);
  // The first choice is stored without an event. Later ones go through SetLanguage, so that
  // subscribers hear of them.
  if (CurrentLanguageStorage().empty()) {
    CurrentLanguageStorage() = code;
    return;
  }
  if (!SetLanguage(code)) CurrentLanguageStorage() = code;  // no folder at all: keep "en"
}

const std::string& StringTables::CurrentLanguage() {
  auto& lang = CurrentLanguageStorage();
  // The system language is looked up once and stored, so later changes to the environment have no
  // effect.
  if (lang.empty()) lang = ChooseLanguage("");
  return lang;
}

bool StringTables::SetLanguage(const std::string& code) {
  if (!HasLanguage(code)) {
    Log::Warning("No texts for language \"" + code + "\"; the language stays \"" +
                 CurrentLanguage() + "\"");
    return false;
  }
  // Choosing the current language again succeeds without an event, so nothing reloads. If none was
  // set, CurrentLanguage first settles on the default, and a code equal to that also counts as
  // unchanged.
  if (CurrentLanguage() == code) return true;
  // Stored before the event, so a handler that asks for CurrentLanguage gets the new one.
  CurrentLanguageStorage() = code;
  Log::Debug("Language: " + code);
  std::string copy = code;  // handlers may change the language again
  OnLanguageChanged().Invoke(copy);
  return true;
}

Event<const std::string&>& StringTables::OnLanguageChanged() {
  static Event<const std::string&> event;
  return event;
}

std::string StringTables::TablePath(const std::string& language, const std::string& collection) {
  return Content::Path("strings/" + language + "/" + collection + ".csv");
}

std::string StringTables::Address(const std::string& language, const std::string& collection) {
  return "strings/" + language + "/" + collection;
}

// Throws CsvError at the first bad row, so a table is returned complete or not at all. A file with
// just the header gives an empty table.
std::shared_ptr<StringTable> StringTables::ReadTable(const std::string& path,
                                                     const std::string& collection,
                                                     const std::string& language) {
  auto records = Csv::ReadFile(path);
  if (records.empty()) throw CsvError(path, 1, "the header row \"key,text\" is missing");
  const auto& header = records.front();
  if (header.fields.size() != 2 || header.fields[0] != "key" || header.fields[1] != "text")
    throw CsvError(path, header.line, "the header row must be \"key,text\"");

  auto table = std::make_shared<StringTable>(collection, language);
  for (size_t r = 1; r < records.size(); ++r) {
    const auto& rec = records[r];
    if (rec.fields.size() != 2)
      throw CsvError(path, rec.line,
                     "expected 2 fields (key,text) but found " + std::to_string(rec.fields.size()) +
                         "; put a text that holds a comma in double quotes");
    const std::string& key = rec.fields[0];
    if (key.empty()) throw CsvError(path, rec.line, "empty key");
    if (const auto* first = table->GetEntry(key))
      throw CsvError(path, rec.line,
                     "key \"" + key + "\" repeats line " + std::to_string(first->Line));
    table->AddEntry(key, rec.fields[1], rec.line);
  }
  return table;
}

AsyncOp<StringTable> StringTables::LoadAsync(const std::string& language,
                                             const std::string& collection) {
  auto& assets = Runtime::Current().GetAssets();
  std::string address = Address(language, collection);
  if (!assets.Has(address)) {
    std::string path = TablePath(language, collection);
    // The loader captures its strings by value because it can run after this function has
    // returned. The Has test above keeps an address from being registered again here.
    assets.Register(address, [path, collection, language] {
      return ReadTable(path, collection, language);
    });
  }
  return assets.LoadAsync<StringTable>(address);
}

// ---- LocalizedStringTable -------------------------------------------------------------------

LocalizedStringTable::LocalizedStringTable(std::string collection)
    : collection_(std::move(collection)), self_(std::make_shared<LocalizedStringTable*>(this)) {
  languageSub_ = StringTables::OnLanguageChanged().Subscribe(
      [this](const std::string& language) { Load(language); });
  // The subscription reports only later changes, so the first table has to be requested by hand.
  Load(StringTables::CurrentLanguage());
}

// A callback that has already locked self_ keeps the shared pointer alive beyond this object; the
// null tells it that the table is gone.
LocalizedStringTable::~LocalizedStringTable() { *self_ = nullptr; }

void LocalizedStringTable::Load(const std::string& language) {
  // Each request outdates the ones before it, even when no load can start. If "de" gets 1 and "fr"
  // gets 2, a late "de" result finds 2 and is dropped.
  const unsigned generation = ++generation_;
  if (!Runtime::CurrentOrNull()) {
    Log::Warning("String table " + collection_ + ": no running game to load it in");
    return;
  }
  load_ = StringTables::LoadAsync(language, collection_);
  // Held weakly, so a pending callback prolongs the life of neither the shared self pointer nor
  // the load state.
  std::weak_ptr<LocalizedStringTable*> weakSelf = self_;
  std::weak_ptr<AsyncState> weakState = load_.State();
  std::string collection = collection_;
  load_.OnCompleted([weakSelf, weakState, generation, collection, language] {
    auto self = weakSelf.lock();
    auto state = weakState.lock();
    if (!self || !*self || !state) return;
    LocalizedStringTable* me = *self;
    if (me->generation_ != generation) return;  // the language changed again meanwhile
    AsyncOp<StringTable> op(state);
    auto table = op.Result();
    // The assets have logged why; an empty table keeps the game going with placeholders.
    if (!table) table = std::make_shared<StringTable>(collection, language);
    // Set before the event, so handlers that look at this object already find the new table.
    me->table_ = table;
    me->TableChanged.Invoke(table);
  });
}

}  // namespace engine
