#pragma once
// String tables: one table per language and collection name, read from
// <content>/strings/<lang>/<Collection>.csv (header row "key,text"). A LocalizedStringTable
// follows the current language: it loads asynchronously through the runtime's assets and raises
// TableChanged when the table has arrived, and again after every change of language.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets.h"
#include "engine/event.h"

namespace engine {

struct StringTableEntry {
  std::string Key;
  std::string LocalizedValue;
  int Line = 0;  // line in the source file; 0 for entries added at run time
};

class StringTable {
 public:
  StringTable(std::string collection, std::string language);

  const std::string& TableCollectionName() const { return collection_; }
  const std::string& LocaleIdentifier() const { return language_; }

  // nullptr when the table has no such key.
  const StringTableEntry* GetEntry(const std::string& key) const;
  // Adds the key, or replaces the text of an existing one.
  const StringTableEntry& AddEntry(const std::string& key, std::string text, int line = 0);
  size_t Count() const { return entries_.size(); }
  // In file order, then in the order added.
  const std::deque<StringTableEntry>& Entries() const { return entries_; }

 private:
  std::string collection_;
  std::string language_;
  std::deque<StringTableEntry> entries_;  // deque: entries keep their address as it grows
  std::unordered_map<std::string, size_t> index_;
};

class StringTables {
 public:
  // The language folders under <content>/strings, sorted.
  static std::vector<std::string> Languages();
  static bool HasLanguage(const std::string& code);
  // The first two letters of LC_ALL, LC_MESSAGES or LANG (the first one set), lower case;
  // empty when none is set or it names no language ("C", "POSIX").
  static std::string SystemLanguage();
  // `requested` if there is a folder for it, else the system language if there is one for
  // that, else "en".
  static std::string ChooseLanguage(const std::string& requested);

  // The language chosen at start (from --lang); picks by ChooseLanguage.
  static void SelectLanguage(const std::string& requested);
  // The current language; chosen from the system on first use if nobody selected one.
  static const std::string& CurrentLanguage();
  // Changes the language at run time; every LocalizedStringTable then reloads and raises its
  // TableChanged again. False (and nothing changes) when there are no tables for `code`.
  static bool SetLanguage(const std::string& code);
  static Event<const std::string&>& OnLanguageChanged();

  static std::string TablePath(const std::string& language, const std::string& collection);
  // Reads a table file; throws CsvError with the file and line of the first problem (bad CSV,
  // wrong header, a row without exactly two fields, an empty or repeated key).
  static std::shared_ptr<StringTable> ReadTable(const std::string& path,
                                                const std::string& collection,
                                                const std::string& language);
  // The asset address a table is loaded under.
  static std::string Address(const std::string& language, const std::string& collection);
  // Queues the load of one table on the current runtime's assets (completes on a later frame).
  static AsyncOp<StringTable> LoadAsync(const std::string& language, const std::string& collection);
};

// A table reference that follows the current language.
class LocalizedStringTable {
 public:
  // Starts loading the collection in the current language at once (needs a current runtime).
  explicit LocalizedStringTable(std::string collection);
  ~LocalizedStringTable();
  LocalizedStringTable(const LocalizedStringTable&) = delete;
  LocalizedStringTable& operator=(const LocalizedStringTable&) = delete;

  const std::string& TableCollectionName() const { return collection_; }
  // The loaded table of the current language; null until the first one has arrived.
  std::shared_ptr<StringTable> Table() const { return table_; }
  // The load in flight or last finished (awaitable in a routine).
  const AsyncOp<StringTable>& CurrentLoad() const { return load_; }

  // Raised when a table has arrived. A table that cannot be read is logged with its file and
  // line and arrives empty, so lookups answer placeholders instead of the game waiting forever.
  Event<std::shared_ptr<StringTable>> TableChanged;

 private:
  void Load(const std::string& language);

  std::string collection_;
  std::shared_ptr<StringTable> table_;
  AsyncOp<StringTable> load_;
  Subscription languageSub_;
  // Completions run later from the assets; they check this before touching the object.
  std::shared_ptr<LocalizedStringTable*> self_;
  unsigned generation_ = 0;
};

}  // namespace engine
