/*
 * Turns JSON files into typed ad rewards and serves them through the engine's assets.
 * RegisterAdRewardAssets only records a loader for each file; reading and parsing happen when an
 * address is loaded, so a bad file doesn't stop the others from being registered.
 * ParseAdRewardData picks the class from the "Type" member and checks the values, throwing
 * ContentError on the first fault. LoadAdRewardData registers on demand and turns a failed load
 * into a null result with a logged reason.
 */
#include "ads/ad_reward_data.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/assets.h"
#include "engine/content.h"
#include "engine/content_error.h"
#include "engine/content_report.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace Tillwright::AdRewards {

namespace {

using engine::Json;
// Attached to each asset registered here and used by AdRewardAddresses to find them again, so both
// must use the same label.
constexpr const char* kLabel = "AdRewards";

// `pointer`: the member that is wrong, or the object that lacks it.
[[noreturn]] void Fail(const std::string& source, const std::string& pointer, const std::string& what) {
  // Faults in well-formed JSON are located by pointer, with 0 for the line; only syntax errors get
  // a computed line.
  throw engine::ContentError(source, 0, pointer, what);
}

// The returned reference points into `j`, which must outlive it. `in` names the object lacking the
// member, and is empty for the top level.
const Json& Member(const Json& j, const char* name, const std::string& source, const std::string& in = "") {
  auto it = j.find(name);
  if (it == j.end()) Fail(source, in, std::string(name) + " missing");
  return *it;
}

// The type may be given by name or by number, and both must match a named CurrencyType.
// {"CurrencyType": "Diamond", "Amount": 5} gives that currency with 5, while an Amount of 5.0 is
// refused because it is stored as a floating-point number.
BankSpace::CurrencyAmount ReadCurrencyAmount(const Json& v, const std::string& source) {
  const std::string at = "/CurrencyReward";
  if (!v.is_object()) Fail(source, at, "CurrencyReward: an object {\"CurrencyType\": ..., \"Amount\": ...} expected");
  BankSpace::CurrencyAmount a;
  const Json& type = Member(v, "CurrencyType", source, at);
  if (type.is_string()) {
    auto parsed = Tillwright::Core::EnumFromString<BankSpace::CurrencyType>(type.get<std::string>());
    if (!parsed) Fail(source, at, "CurrencyReward: unknown CurrencyType '" + type.get<std::string>() + "'");
    a.CurrencyType = *parsed;
  } else if (type.is_number_integer()) {
    auto value = static_cast<BankSpace::CurrencyType>(type.get<int>());
    if (!Tillwright::Core::EnumIsNamed(value)) Fail(source, at, "CurrencyReward: unknown CurrencyType " + type.dump());
    a.CurrencyType = value;
  } else {
    Fail(source, at, "CurrencyReward: CurrencyType must be a name or a number");
  }
  const Json& amount = Member(v, "Amount", source, at);
  if (!amount.is_number_integer()) Fail(source, at, "CurrencyReward: Amount must be a whole number");
  a.Amount = amount.get<int32_t>();
  return a;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::ContentError(path, 0, "", "cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

int RewardMultiplier(const std::shared_ptr<AdRewardData>& reward) {
  // The cast gives null both for a null reward and for another kind, so callers can multiply by
  // the result without checking first.
  auto m = std::dynamic_pointer_cast<AdMultiplierData>(reward);
  return m ? m->Multiplier : 1;
}

std::shared_ptr<AdRewardData> ParseAdRewardData(const std::string& jsonText, const std::string& source) {
  Json j;
  try {
    j = Json::parse(jsonText);
  } catch (const Json::parse_error& e) {
    std::string reason = std::string("not valid JSON: ") + e.what();
    // The parser counts bytes from 1 and LineAt is given an offset from 0: byte 5 becomes offset
    // 4. Byte 0 stays 0, as subtracting from an unsigned zero would wrap round.
    throw engine::ContentError(source, engine::LineAt(jsonText, e.byte > 0 ? e.byte - 1 : 0), "", reason,
                               source + ": " + reason);
  } catch (const Json::exception& e) {
    // A number too large for a double, for one.
    throw engine::ContentError(source, 0, "", std::string("not valid JSON: ") + e.what());
  }
  if (!j.is_object()) Fail(source, "", "a JSON object expected");
  const Json& typeValue = Member(j, "Type", source);
  if (!typeValue.is_string()) Fail(source, "/Type", "Type must be a text");
  const std::string type = typeValue.get<std::string>();

  if (type == "AdTimeRewardData") {
    auto r = std::make_shared<AdTimeRewardData>();
    const Json& s = Member(j, "SecondsReward", source);
    // Zero is accepted; negative and non-finite values are not.
    if (!s.is_number() || !std::isfinite(s.get<double>()) || s.get<double>() < 0)
      Fail(source, "/SecondsReward", "SecondsReward must be a number of seconds, 0 or more");
    r->SecondsReward = s.get<float>();
    return r;
  }
  if (type == "AdMultiplierData") {
    auto r = std::make_shared<AdMultiplierData>();
    const Json& m = Member(j, "Multiplier", source);
    // Compared as long long before narrowing to int, so 3000000000 is refused by the upper limit
    // instead of being converted to some other int. 2.5 already fails the integer test.
    if (!m.is_number_integer() || m.get<long long>() < 1 || m.get<long long>() > 1000)
      Fail(source, "/Multiplier", "Multiplier must be a whole number from 1 to 1000");
    r->Multiplier = m.get<int>();
    return r;
  }
  if (type == "AdCurrencyRewardData") {
    auto r = std::make_shared<AdCurrencyRewardData>();
    r->CurrencyReward = ReadCurrencyAmount(Member(j, "CurrencyReward", source), source);
    return r;
  }
  if (type == "CleanLitterRewardData") return std::make_shared<CleanLitterRewardData>();
  if (type == "FinishProductionRewardData") return std::make_shared<FinishProductionRewardData>();
  // Fail never returns, which is why no return statement follows.
  Fail(source, "/Type", "Type: '" + type + "' is not a kind of ad reward");
}

void RegisterAdRewardAssets(engine::Assets& assets, const std::string& contentRoot) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(contentRoot) / "ads";
  std::error_code ec;
  std::vector<fs::path> files;
  // The error code keeps a missing or unreadable directory from throwing here; the listing just
  // ends, with whatever files were found so far.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is unspecified, so sorting makes the registration order repeatable.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // The stem drops the folder and extension: clean_litter.json becomes "ads/clean_litter".
    const std::string address = "ads/" + file.stem().string();
    if (assets.Has(address)) continue;
    const std::string path = file.string();
    // The loader runs later, so it holds its own copy of the path.
    assets.Register(
        address, [path] { return ParseAdRewardData(ReadFile(path), path); },
        {kLabel});
  }
}

std::vector<std::string> AdRewardAddresses(const engine::Assets& assets) {
  auto out = assets.Locations(kLabel);
  std::sort(out.begin(), out.end());
  return out;
}

std::shared_ptr<AdRewardData> LoadAdRewardData(const std::string& address, std::string* error) {
  engine::Assets& assets = engine::Runtime::Current().GetAssets();
  // Registration scans the whole folder but skips known addresses, so repeating it for an unknown
  // address leaves existing entries alone.
  if (!assets.Has(address)) RegisterAdRewardAssets(assets, engine::Content::Root());
  std::string why;
  std::optional<engine::ContentError> fault;
  auto data = assets.LoadNow<AdRewardData>(address, &why, &fault);
  if (!data) {
    if (why.empty()) why = "no ad reward at " + address;
    // A content fault is reported with its source and position; other failures have only the text
    // in `why`.
    if (fault) engine::ReportContentError(*fault);
    else engine::Log::Error(why);
  }
  // Written on success as well, so the returned pointer, not this text, tells whether the load
  // worked.
  if (error) *error = why;
  return data;
}

}  // namespace Tillwright::AdRewards
