// The shipped levels: every file loads with the game's own loader, every reference in it
// resolves, and every level can be won with the suns it gives.
//
// Winnability is checked three ways, from weak to strong:
//  1. Reach: with workers of every kind the box table sells, every goal resource and every
//     addon's unlock resource can be reached (a worker needs a free side neighbour; clearing a
//     resource or chest frees its cell; addons never leave), even without the cells line
//     boosts clear: those are treats, not the way in.
//  2. Purse: without any addon income the level pays for the boxes it takes to own a worker
//     for every resource kind on it. The purse is the start suns plus the suns of the chests a
//     player can reach with the workers bought so far: buy boxes in order while the suns last,
//     open every chest those workers can reach, repeat. Addons don't count here.
//  3. Play: a plain player model plays the level on the level's own data, one action at a
//     time (a box bought and opened takes 2 s, a drag 1.2 s, a tap 0.7 s, a chest popup 2 s),
//     ticking workers, death animations, line-boost chains, chests, addon timers and the
//     spawn cells as the game does. It never merges unless the spawn cells are full. It must
//     win every level twice: once ignoring addons altogether (no income, no
//     activation: slower but never stuck), and once using them, within the length the level
//     is designed for (the model is a quick player; a person takes longer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/enum_names.h"
#include "engine/content.h"
#include "engine/model.h"
#include "field/building_skin_data.h"
#include "field/field_data.h"
#include "field/field_data_assets.h"
#include "field/level_loader.h"
#include "field/resource_controller.h"
#include "tests/field/field_fixture.h"

namespace tw_field_test {
namespace {

using BankSpace::CurrencyAmount;
using BankSpace::CurrencyType;
using Field::CellCoordinates;
using Field::FieldResourceType;

bool IsResourceKind(const std::string& kind) { return kind == "resource" || kind == "goldSpawn" || kind == "lineBoost"; }

// The skin token a resource leaves instead of its collectable ("droppable": address).
std::string DroppableOf(const Field::LevelObject& o) {
  auto j = nlohmann::json::parse(o.Json);
  auto it = j.find("droppable");
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Level files are numbered from 0 without gaps.
int ShippedLevelCount() {
  int n = 0;
  while (std::filesystem::exists(engine::Content::Path(Field::LevelTemplatePath(n)))) ++n;
  return n;
}

std::string Tag(int id) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", id);
  return digits;
}

std::string Where(const CellCoordinates& c) {
  return "(" + std::to_string(c.first) + ", " + std::to_string(c.second) + ")";
}

// A level as the checks see it: the template, its descriptions and its box list.
struct LevelModel {
  struct Obj {
    const Field::LevelObject* src = nullptr;
    enum Kind { Resource, Chest, Addon } kind = Resource;
    FieldResourceType type = FieldResourceType::Crop;
    int health = 0;
    std::optional<CurrencyAmount> pay;  // what the collectable pays; none drops nothing
    bool droppable = false;
    bool lineBoost = false;
    std::vector<int> boosts;  // object indices, in chain order
    std::shared_ptr<Field::ChestData> chest;
    std::shared_ptr<Field::AddonData> addon;
    int unlockedBy = -1;  // addons: the object whose harvest unlocks it

    bool IsGoal() const { return pay && pay->CurrencyType == CurrencyType::FieldGoal && pay->Amount > 0; }
  };

  int id = 0;
  Field::LevelTemplate t;
  std::shared_ptr<Field::LevelData> data;
  std::vector<Obj> objs;
  std::map<CellCoordinates, int> objAt;
  std::set<CellCoordinates> cells;
  std::set<CellCoordinates> spawns;
  int goal = 0;

  // Throws (with the file) when a description is missing or of the wrong kind.
  // Held by pointer: the objects point into the template.
  static std::unique_ptr<LevelModel> Load(int id) {
    auto owner = std::make_unique<LevelModel>();
    LevelModel& m = *owner;
    m.id = id;
    m.t = Field::LoadLevelTemplate(id);
    std::string error;
    m.data = Field::LoadLevelData(m.t.LevelData, &error);
    if (!m.data) throw std::runtime_error(m.t.Source + ": LevelData: " + error);
    m.data->LoadExternalData();
    for (const auto& c : m.t.Cells) m.cells.insert({c.X, c.Y});
    for (const auto& s : m.t.SpawnCells) m.spawns.insert(s);
    for (const auto& o : m.t.Objects) {
      Obj obj;
      obj.src = &o;
      std::string where = m.t.Source + ": objects[" + std::to_string(o.Index) + "] ";
      if (IsResourceKind(o.Kind)) {
        auto r = Field::LoadFieldObject<Field::ResourceData>(o.Data, &error);
        if (!r) throw std::runtime_error(where + o.Data + " is not a ResourceData " + error);
        obj.kind = Obj::Resource;
        if (!o.ResourceType && !r->FieldResourceType) throw std::runtime_error(where + "has no resource kind");
        obj.type = o.ResourceType ? *o.ResourceType : *r->FieldResourceType;
        if (o.Level < 0 || o.Level >= static_cast<int>(r->BaseHealth.size()))
          throw std::runtime_error(where + o.Data + " has no BaseHealth for level " + std::to_string(o.Level));
        obj.health = r->BaseHealth[o.Level];
        if (o.Level < static_cast<int>(r->FieldGoalAmounts.size())) obj.pay = r->FieldGoalAmounts[o.Level];
        obj.droppable = !DroppableOf(o).empty();
        obj.lineBoost = o.Kind == "lineBoost";
      } else if (o.Kind == "chest") {
        obj.kind = Obj::Chest;
        obj.chest = Field::LoadFieldObject<Field::ChestData>(o.Data, &error);
        if (!obj.chest) throw std::runtime_error(where + o.Data + " is not a ChestData " + error);
        obj.health = obj.chest->Health;
      } else if (o.Kind == "addon") {
        obj.kind = Obj::Addon;
        obj.addon = Field::LoadAddonData(o.Data, &error);
        if (!obj.addon) throw std::runtime_error(where + o.Data + " is not an AddonData " + error);
      } else {
        throw std::runtime_error(where + "the kind '" + o.Kind + "' is not one the levels use");
      }
      m.objAt[o.Cell] = static_cast<int>(m.objs.size());
      m.objs.push_back(obj);
    }
    for (auto& obj : m.objs) {
      for (const auto& b : obj.src->Boosts) obj.boosts.push_back(m.objAt.at(b));
      if (obj.src->UnlockResource) obj.unlockedBy = m.objAt.at(*obj.src->UnlockResource);
    }
    // The level controller's rule: the goal is the sum of the FieldGoal payouts.
    for (const auto& obj : m.objs)
      if (obj.pay && obj.pay->CurrencyType == CurrencyType::FieldGoal) m.goal += obj.pay->Amount;
    return owner;
  }

  std::vector<CellCoordinates> Neighbours(const CellCoordinates& c) const {
    std::vector<CellCoordinates> out;
    // The order a worker looks around in: left, right, up, down.
    for (CellCoordinates n : {CellCoordinates{c.first - 1, c.second}, CellCoordinates{c.first + 1, c.second},
                              CellCoordinates{c.first, c.second + 1}, CellCoordinates{c.first, c.second - 1}})
      if (cells.count(n)) out.push_back(n);
    return out;
  }

  std::set<FieldResourceType> KindsOnLevel() const {
    std::set<FieldResourceType> kinds;
    for (const auto& o : objs)
      if (o.kind == Obj::Resource) kinds.insert(o.type);
    return kinds;
  }

  // The objects that workers for `kinds` can clear away, and so reach, from the free cells;
  // with `boosts`, a line boost clears what it takes along.
  std::set<int> Clearable(const std::set<FieldResourceType>& kinds, bool boosts = true) const {
    std::set<int> cleared;
    auto standing = [&](const CellCoordinates& c) {
      auto it = objAt.find(c);
      return it != objAt.end() && !cleared.count(it->second);
    };
    for (bool changed = true; changed;) {
      changed = false;
      for (int i = 0; i < static_cast<int>(objs.size()); ++i) {
        const Obj& o = objs[i];
        if (cleared.count(i) || o.kind == Obj::Addon) continue;
        if (o.kind == Obj::Resource && !kinds.count(o.type)) continue;
        if (o.kind == Obj::Chest && kinds.empty()) continue;
        bool reachable = false;
        for (const auto& n : Neighbours(o.src->Cell)) reachable = reachable || !standing(n);
        if (!reachable) continue;
        cleared.insert(i);
        if (boosts) cleared.insert(o.boosts.begin(), o.boosts.end());
        changed = true;
      }
    }
    return cleared;
  }
};

std::set<FieldResourceType> KindsOf(const Field::BoxData& box) {
  auto w = std::dynamic_pointer_cast<Field::WorkerData>(box.Content);
  return w ? std::set<FieldResourceType>(w->ResourceTypes.begin(), w->ResourceTypes.end()) : std::set<FieldResourceType>{};
}

// ---- The player model ------------------------------------------------------------------

struct PlayResult {
  bool won = false;
  int ms = 0;
  int boxes = 0;
  int coins = 0;
  int lastBoxMs = 0;
  double rate = 0;  // health per second of all workers at the end
  std::string why;
};

class PlayModel {
 public:
  static constexpr int kStep = 50;  // ms
  static constexpr int kBuy = 2000, kDrag = 1200, kTap = 700, kChestPopup = 2000;

  PlayModel(const LevelModel& m, bool useAddons, bool trace = false) : m_(m), useAddons_(useAddons), trace_(trace) {
    for (const auto& o : m.objs) {
      Obj s;
      s.health = o.health;
      s.running = useAddons && o.kind == LevelModel::Obj::Addon && o.addon->AddonType == Field::AddonType::Center;
      objs_.push_back(s);
    }
    suns_ = m.data->StartSuns.Amount;
  }

  PlayResult Run(int capMs) {
    PlayResult r;
    for (t_ = 0; t_ <= capMs; t_ += kStep) {
      Objects();
      Addons();
      Work();
      if (t_ >= busyUntil_) busyUntil_ = t_ + Act();
      if (goal_ >= m_.goal) {
        r.won = true;
        break;
      }
    }
    r.ms = t_;
    r.boxes = nextBox_;
    r.coins = coins_;
    r.lastBoxMs = lastBoxMs_;
    for (const auto& w : workers_) r.rate += w.data->TickAmount / w.data->TickDuration;
    if (!r.won) {
      int standing = 0;
      for (const auto& o : objs_) standing += o.state == State::Standing;
      r.why = "goal " + std::to_string(goal_) + " of " + std::to_string(m_.goal) + ", " + std::to_string(nextBox_) +
              " boxes bought, " + std::to_string(suns_) + " suns, " + std::to_string(workers_.size()) + " workers, " +
              std::to_string(standing) + " objects standing";
    }
    return r;
  }

 private:
  enum class State { Standing, Dying, Waiting, Gone };  // Waiting: a drop or an open chest on the cell
  struct Obj {
    State state = State::Standing;
    int health = 0;
    int dropAt = -1;  // Dying: when the drop appears
    int doomAt = -1;  // boosted by a line boost: when its own death starts
    bool unlocked = false, running = false;
    int timer = 0;
  };
  struct Worker {
    std::shared_ptr<Field::WorkerData> data;
    CellCoordinates cell;
    int target = -1;
    int timer = 0;
  };

  const LevelModel::Obj& Def(int i) const { return m_.objs[i]; }

  // TW_CONTENT_TRACE=<level> prints what the model does on that level.
  void Note(const std::string& what, int i = -1) const {
    if (!trace_) return;
    std::string on = i >= 0 ? " " + Def(i).src->Kind + " " + Where(Def(i).src->Cell) : "";
    std::printf("%6.1f s  %3d suns %4d goal  %s%s\n", t_ / 1000.0, suns_, goal_, what.c_str(), on.c_str());
  }

  bool Occupied(const CellCoordinates& c) const {
    auto it = m_.objAt.find(c);
    if (it != m_.objAt.end() && objs_[it->second].state != State::Gone) return true;
    for (const auto& w : workers_)
      if (w.cell == c) return true;
    return false;
  }

  bool CanWork(const Worker& w, int i) const {
    const auto& d = Def(i);
    if (objs_[i].state != State::Standing || d.kind == LevelModel::Obj::Addon) return false;
    if (d.kind == LevelModel::Obj::Chest) return true;
    const auto& kinds = w.data->ResourceTypes;
    return std::find(kinds.begin(), kinds.end(), d.type) != kinds.end();
  }

  // What a worker does by itself after a placement or a harvest: the first workable side
  // neighbour in the order left, right, up, down.
  void SelectNeighbour(Worker& w) {
    for (const auto& n : m_.Neighbours(w.cell)) {
      auto it = m_.objAt.find(n);
      if (it != m_.objAt.end() && CanWork(w, it->second)) {
        w.target = it->second;
        return;
      }
    }
  }

  void StartDying(int i, bool harvested) {
    Obj& o = objs_[i];
    o.state = State::Dying;
    if (Def(i).lineBoost) {
      o.dropAt = t_ + 200;
      int k = 0;
      for (int b : Def(i).boosts)
        if (objs_[b].state == State::Standing && objs_[b].doomAt < 0) objs_[b].doomAt = t_ + 200 + 300 * ++k;
    } else {
      o.dropAt = t_ + (harvested ? 600 : 500);
    }
    if (harvested)
      for (size_t a = 0; a < objs_.size(); ++a)
        if (Def(a).unlockedBy == i) objs_[a].unlocked = true;
    Retarget();
  }

  void Finish(int i) {
    if (Def(i).kind == LevelModel::Obj::Chest) {
      objs_[i].state = State::Waiting;
      Retarget();
    } else {
      StartDying(i, true);
    }
  }

  void Retarget() {
    for (auto& w : workers_) {
      if (w.target >= 0 && objs_[w.target].state == State::Standing) continue;
      w.target = -1;
      SelectNeighbour(w);
    }
  }

  void Objects() {
    for (size_t i = 0; i < objs_.size(); ++i) {
      Obj& o = objs_[i];
      if (o.state == State::Standing && o.doomAt >= 0 && t_ >= o.doomAt) StartDying(static_cast<int>(i), false);
      if (o.state == State::Dying && t_ >= o.dropAt) o.state = State::Waiting;
    }
  }

  void Addons() {
    for (size_t i = 0; i < objs_.size(); ++i) {
      Obj& o = objs_[i];
      if (!o.running) continue;
      const auto& addon = *Def(i).addon;
      o.timer += kStep;
      if (o.timer >= static_cast<int>(addon.TickDuration * 1000)) {
        o.timer = 0;
        suns_ += addon.GetGenerateResources(0).Amount;
      }
    }
  }

  void Work() {
    for (auto& w : workers_) {
      if (w.target < 0) continue;
      if (objs_[w.target].state != State::Standing) {
        w.target = -1;
        continue;
      }
      w.timer += kStep;
      if (w.timer > static_cast<int>(w.data->TickDuration * 1000)) {
        w.timer = 0;
        Obj& o = objs_[w.target];
        o.health -= w.data->TickAmount;
        if (o.health <= 0) Finish(w.target);
      }
    }
  }

  int WorkersOn(int i) const {
    int n = 0;
    for (const auto& w : workers_) n += w.target == i;
    return n;
  }

  // A free side neighbour of the object for this worker (its own cell counts), preferring
  // cells that are not spawn cells.
  std::optional<CellCoordinates> StandFor(const Worker& w, int i) const {
    std::optional<CellCoordinates> spawn;
    for (const auto& n : m_.Neighbours(Def(i).src->Cell)) {
      if (n != w.cell && Occupied(n)) continue;
      if (!m_.spawns.count(n)) return n;
      if (!spawn) spawn = n;
    }
    return spawn;
  }

  // The target a player drags an idle worker to: suns first (chests, resources that unlock
  // an addon), then the goal, then the rest; among those the one closest to done.
  std::optional<std::pair<int, CellCoordinates>> BestTarget(const Worker& w) const {
    std::optional<std::pair<int, CellCoordinates>> best;
    double bestKey = 1e18;
    for (int i = 0; i < static_cast<int>(objs_.size()); ++i) {
      if (!CanWork(w, i)) continue;
      auto stand = StandFor(w, i);
      if (!stand) continue;
      const auto& d = Def(i);
      bool unlocks = false;
      if (useAddons_)
        for (size_t a = 0; a < objs_.size(); ++a) unlocks = unlocks || (Def(a).unlockedBy == i && !objs_[a].unlocked);
      int cls = (d.kind == LevelModel::Obj::Chest || unlocks) ? 0 : (d.IsGoal() || d.lineBoost) ? 1 : 2;
      double key = cls * 1e9 + static_cast<double>(objs_[i].health) / (WorkersOn(i) + 1);
      if (key < bestKey) {
        bestKey = key;
        best = std::make_pair(i, *stand);
      }
    }
    return best;
  }

  std::optional<CellCoordinates> FreeSpawn() const {
    for (const auto& s : m_.t.SpawnCells)
      if (!Occupied(s)) return s;
    return std::nullopt;
  }

  // One player action; answers how long it takes.
  int Act() {
    // Taps: collect what lies on the field, open unlocked chests.
    for (size_t i = 0; i < objs_.size(); ++i) {
      if (objs_[i].state != State::Waiting) continue;
      objs_[i].state = State::Gone;
      const auto& d = Def(i);
      Note("collect", static_cast<int>(i));
      if (d.kind == LevelModel::Obj::Chest) {
        suns_ += d.chest->Sun.Amount;
        coins_ += d.chest->Gold.Amount;
        return kChestPopup;
      }
      if (!d.droppable && d.pay) {
        if (d.pay->CurrencyType == CurrencyType::FieldGoal) goal_ += d.pay->Amount;
        if (d.pay->CurrencyType == CurrencyType::Coin) coins_ += d.pay->Amount;
      }
      return kTap;
    }
    if (useAddons_)
      for (size_t i = 0; i < objs_.size(); ++i) {
        Obj& o = objs_[i];
        if (!o.unlocked || o.running) continue;
        int cost = Def(i).addon->ActivateCost.Amount;
        if (suns_ < cost) continue;
        suns_ -= cost;
        o.running = true;
        Note("activate", static_cast<int>(i));
        return kTap;
      }
    const auto& boxes = m_.data->BoxDataList;
    bool canBuy = nextBox_ < static_cast<int>(boxes.size()) && suns_ >= boxes[nextBox_].Cost.Amount;
    if (canBuy) {
      if (auto spawn = FreeSpawn()) {
        suns_ -= boxes[nextBox_].Cost.Amount;
        Worker w;
        w.data = std::dynamic_pointer_cast<Field::WorkerData>(boxes[nextBox_].Content);
        ++nextBox_;
        lastBoxMs_ = t_;
        Note("buy box " + std::to_string(nextBox_ - 1) + " at " + Where(*spawn));
        if (w.data) {
          w.cell = *spawn;
          SelectNeighbour(w);
          workers_.push_back(w);
        }
        return kBuy;
      }
    }
    for (auto& w : workers_) {
      if (w.target >= 0) continue;
      if (auto best = BestTarget(w)) {
        w.cell = best->second;
        w.target = best->first;
        Note("drag " + w.data->Addressable + " to " + Where(w.cell) + " for", best->first);
        return kDrag;
      }
    }
    if (canBuy) return ClearSpawnCell();
    return kStep;
  }

  // Every spawn cell is taken while a box could be bought: drag a worker off one, or merge
  // two idle workers when there is no room left.
  int ClearSpawnCell() {
    std::vector<CellCoordinates> free;
    for (const auto& c : m_.cells)
      if (!Occupied(c) && !m_.spawns.count(c)) free.push_back(c);
    for (int idleFirst = 1; idleFirst >= 0; --idleFirst)
      for (auto& w : workers_) {
        if (!m_.spawns.count(w.cell) || (idleFirst && w.target >= 0)) continue;
        if (free.empty()) break;
        w.cell = free.front();
        w.target = -1;
        SelectNeighbour(w);
        return kDrag;
      }
    auto recipes = Field::LoadRecipeList();
    for (size_t a = 0; a < workers_.size(); ++a)
      for (size_t b = 0; b < workers_.size(); ++b) {
        if (a == b || workers_[a].target >= 0) continue;
        for (const auto& r : recipes) {
          if (r->Ingredient_1->Addressable != workers_[a].data->Addressable ||
              r->Ingredient_2->Addressable != workers_[b].data->Addressable ||
              workers_[a].data->Level != workers_[b].data->Level)
            continue;
          workers_[b].data = r->Outcome;
          workers_[b].target = -1;
          SelectNeighbour(workers_[b]);
          workers_.erase(workers_.begin() + static_cast<long>(a));
          return kDrag;
        }
      }
    return kStep;
  }

  const LevelModel& m_;
  bool useAddons_;
  bool trace_;
  std::vector<Obj> objs_;
  std::vector<Worker> workers_;
  int t_ = 0;
  int busyUntil_ = 0;
  int suns_ = 0;
  int goal_ = 0;
  int coins_ = 0;
  int nextBox_ = 0;
  int lastBoxMs_ = 0;
};

// What the level is designed to last, for the quick player of the model (seconds).
std::pair<int, int> DesignedLength(int id) {
  if (id == 0) return {15, 120};
  if (id <= 4) return {40, 180};
  if (id <= 9) return {100, 300};
  return {150, 420};
}

// ---- The tests --------------------------------------------------------------------------

class ContentLevelsTest : public FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    count = ShippedLevelCount();
    ASSERT_GE(count, 20) << "the field ships at least 20 levels";
    for (int id = 0; id < count; ++id) {
      try {
        models.push_back(LevelModel::Load(id));
      } catch (const std::exception& e) {
        FAIL() << e.what();
      }
    }
  }
  int count = 0;
  std::vector<std::unique_ptr<LevelModel>> models;
};

TEST_F(ContentLevelsTest, EveryLevelStartsWithTheGamesLoaderAndBuildsAllItsObjects) {
  std::vector<std::string> problems;
  engine::Log::SetSink([&problems](engine::LogLevel level, std::string_view line) {
    if (level >= engine::LogLevel::Warning) problems.emplace_back(line);
  });
  for (int id = 0; id < count; ++id) {
    SCOPED_TRACE("level " + std::to_string(id));
    const LevelModel& m = *models[id];
    EXPECT_EQ(m.t.LevelID, id);
    EXPECT_EQ(m.t.LevelData, "field/levels/level_" + Tag(id));
    EXPECT_EQ(m.data->LevelID, id);

    problems.clear();
    Field::BuiltLevel built;
    try {
      built = field->StartLevel(m.t);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    Frames(2);
    for (const auto& line : problems) ADD_FAILURE() << line;
    // The level controller sums the same goal as the checks below.
    ASSERT_TRUE(field->CurrentLevelData());
    EXPECT_EQ(field->CurrentLevelData()->TargetResource.CurrencyType, CurrencyType::FieldGoal);
    EXPECT_EQ(field->CurrentLevelData()->TargetResource.Amount, m.goal);
    ASSERT_EQ(built.FieldObjects.size(), m.t.Objects.size()) << "every authored object is built";
    for (size_t i = 0; i < m.t.Objects.size(); ++i) {
      const Field::LevelObject& o = m.t.Objects[i];
      Field::FieldObjectController* obj = built.FieldObjects[i];
      ASSERT_NE(obj, nullptr);
      if (!o.Name.empty()) { EXPECT_EQ(obj->gameObject()->name(), o.Name); }
      if (std::string token = DroppableOf(o); !token.empty()) {
        auto* r = dynamic_cast<Field::ResourceController*>(obj);
        ASSERT_NE(r, nullptr) << "a skin token hides in a resource";
        ASSERT_TRUE(r->FieldDroppableData) << "the token " << token << " reaches its resource";
        EXPECT_EQ(r->FieldDroppableData->Addressable, token);
      }
    }
    EXPECT_EQ(Balance(CurrencyType::Sun), m.data->StartSuns.Amount);
    EXPECT_EQ(built.SpawnCells.size(), m.t.SpawnCells.size());
  }
  engine::Log::SetSink(nullptr);
}

TEST_F(ContentLevelsTest, EveryReferenceResolvesAndFitsItsObject) {
  engine::LookLibrary looks = engine::LookLibrary::LoadContent(engine::Content::Root());
  auto lookExists = [&](const std::string& name, const std::string& what) {
    EXPECT_NE(looks.Find(name), nullptr) << what << ": the look '" << name << "'";
  };
  for (const auto& level : models) {
    const LevelModel& m = *level;
    SCOPED_TRACE(m.t.Source);
    for (const auto& [key, look] : m.t.Looks) lookExists(look, "looks." + key);
    for (const auto& c : m.t.Cells)
      if (!c.Look.empty()) lookExists(c.Look, "cell " + Where({c.X, c.Y}));

    std::map<Field::AddonType, int> addonsOfType;
    std::set<int> boosted;
    for (const auto& o : m.objs)
      for (int b : o.boosts) boosted.insert(b);
    for (size_t i = 0; i < m.objs.size(); ++i) {
      const auto& o = m.objs[i];
      std::string what = o.src->Kind + " at " + Where(o.src->Cell);
      if (!o.src->Look.empty()) lookExists(o.src->Look, what);
      switch (o.kind) {
        case LevelModel::Obj::Resource: {
          auto data = Field::LoadFieldObject<Field::ResourceData>(o.src->Data);
          EXPECT_LT(o.src->Level, static_cast<int>(data->FieldGoalAmounts.size())) << what << ": no payout for its level";
          EXPECT_GT(o.health, 0) << what;
          if (o.droppable) {
            // The token replaces the collectable: a goal payout there would make the goal unreachable.
            EXPECT_FALSE(o.IsGoal()) << what << ": a skin token on a goal resource";
            std::string error;
            auto token = Field::LoadFieldObject<Field::FieldDroppableData>(DroppableOf(*o.src), &error);
            ASSERT_TRUE(token) << what << ": " << error;
            ASSERT_TRUE(token->BuildingSkinData) << what;
            EXPECT_EQ(token->BuildingSkinData->Addressable.rfind("farm/skins/", 0), 0u) << what;
            EXPECT_FALSE(token->BuildingSkinData->BuildingName.empty()) << what;
            EXPECT_FALSE(token->BuildingSkinData->SkinName.empty()) << what;
            EXPECT_EQ(token->BuildingSkinData->UnlockCost.CurrencyType, CurrencyType::Coin) << what;
          }
          if (o.lineBoost) {
            EXPECT_FALSE(o.boosts.empty()) << what << ": a line boost with nothing to take along";
          }
          break;
        }
        case LevelModel::Obj::Chest:
          EXPECT_GT(o.chest->Health, 0) << what;
          EXPECT_GE(o.chest->Sun.Amount, 0) << what;
          break;
        case LevelModel::Obj::Addon: {
          ++addonsOfType[o.addon->AddonType];
          EXPECT_GE(o.addon->MaxLevel(), 1) << what << ": its level table has no rows";
          EXPECT_GT(o.addon->TickDuration, 0) << what;
          for (int level = 0; level < o.addon->MaxLevel(); ++level)
            EXPECT_GT(o.addon->GetGenerateResources(level).Amount, 0) << what << " level " << level;
          if (o.addon->AddonType == Field::AddonType::Center) {
            EXPECT_LT(o.unlockedBy, 0) << what << ": a centre addon runs from the start";
          } else {
            ASSERT_GE(o.unlockedBy, 0) << what << ": a side addon needs a resource that unlocks it";
            // A resource taken along by a line boost dies without a harvest: it would never unlock.
            EXPECT_FALSE(boosted.count(o.unlockedBy)) << what << ": unlocked by a boosted resource";
            EXPECT_EQ(m.objs[o.unlockedBy].kind, LevelModel::Obj::Resource) << what;
          }
          break;
        }
      }
    }
    // The restore finds addons by their type: one of each at most.
    for (const auto& [type, n] : addonsOfType) EXPECT_EQ(n, 1) << Tillwright::Core::EnumToString(type) << " addons";

    // Box table: unique IDs, workers inside, prices rising.
    const auto& boxes = m.data->BoxDataList;
    ASSERT_FALSE(boxes.empty());
    std::set<int> ids;
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(ids.insert(boxes[i].ID).second) << "box ID " << boxes[i].ID << " twice";
      EXPECT_TRUE(std::dynamic_pointer_cast<Field::WorkerData>(boxes[i].Content)) << "box " << boxes[i].ID;
      EXPECT_GT(boxes[i].Cost.Amount, 0) << "box " << boxes[i].ID;
      if (i > 0) {
        EXPECT_GE(boxes[i].Cost.Amount, boxes[i - 1].Cost.Amount) << "box " << boxes[i].ID << " is cheaper";
      }
    }
    EXPECT_GT(boxes.back().Cost.Amount, boxes.front().Cost.Amount);
    for (const auto& s : m.t.SpawnCells) EXPECT_FALSE(m.objAt.count(s)) << "spawn cell " << Where(s) << " is taken";
    EXPECT_GE(m.t.SpawnCells.size(), 2u);

    EXPECT_GT(m.goal, 0);
    auto coins = m.data->GetReward(CurrencyType::Coin);
    ASSERT_TRUE(coins) << "the level-finished popup pays a coin reward";
    // Tens early, hundreds later.
    if (m.id < 5) { EXPECT_TRUE(coins->Amount >= 10 && coins->Amount < 100) << coins->Amount; }
    if (m.id >= 10) { EXPECT_GE(coins->Amount, 150); }
  }
}

// The tutorial finds the level objects it names.
TEST_F(ContentLevelsTest, TutorialBindingsNameObjectsTheLevelsAuthor) {
  std::ifstream in(engine::Content::Path("tutorial/bindings.json"));
  ASSERT_TRUE(in);
  auto bindings = nlohmann::json::parse(in);
  std::set<std::string> authored;
  for (const auto& level : models)
    for (const auto& o : level->t.Objects)
      authored.insert(!o.Name.empty() ? o.Name
                                      : o.Kind + "_" + std::to_string(o.Cell.first) + "_" + std::to_string(o.Cell.second));
  // Copies made at run time and scene objects that are not authored on a level.
  const std::set<std::string> runtime{"Worker", "Box", "FieldResource", "Droppable", "TutorialSpeechBubble"};
  for (const char* list : {"triggers", "blockers"})
    for (const auto& b : bindings[list]) {
      std::string name = b["object"].get<std::string>();
      if (runtime.count(name) || name.rfind("Cell_", 0) == 0 || name.rfind("Level_", 0) == 0) continue;
      if (name.find("Button") != std::string::npos) continue;  // a HUD control
      EXPECT_TRUE(authored.count(name)) << "bindings.json names '" << name << "', which no level authors";
    }
}

TEST_F(ContentLevelsTest, WorkersForEveryKindCanReachEveryGoal) {
  for (const auto& level : models) {
    const LevelModel& m = *level;
    SCOPED_TRACE(m.t.Source);
    std::set<FieldResourceType> sold;
    for (const auto& b : m.data->BoxDataList)
      for (auto k : KindsOf(b)) sold.insert(k);
    for (auto k : m.KindsOnLevel())
      EXPECT_TRUE(sold.count(k)) << "no box sells a worker for " << Tillwright::Core::EnumToString(k);
    // Line boosts are treats: everything can be reached without them too.
    std::set<int> cleared = m.Clearable(sold, false);
    for (size_t i = 0; i < m.objs.size(); ++i) {
      const auto& o = m.objs[i];
      if (o.IsGoal()) {
        EXPECT_TRUE(cleared.count(i)) << "the goal resource at " << Where(o.src->Cell) << " can't be reached";
      }
      if (o.unlockedBy >= 0) {
        EXPECT_TRUE(cleared.count(o.unlockedBy)) << "the addon at " << Where(o.src->Cell) << " can't be unlocked";
      }
    }
  }
}

// The purse rule (see the top of the file): start suns and reachable chests, no addons.
TEST_F(ContentLevelsTest, SunsWithoutAddonsBuyAWorkerForEveryKind) {
  for (const auto& level : models) {
    const LevelModel& m = *level;
    SCOPED_TRACE(m.t.Source);
    const auto& boxes = m.data->BoxDataList;
    const std::set<FieldResourceType> needed = m.KindsOnLevel();
    int suns = m.data->StartSuns.Amount;
    size_t bought = 0;
    std::set<FieldResourceType> owned;
    std::set<int> opened;
    auto covered = [&] { return std::includes(owned.begin(), owned.end(), needed.begin(), needed.end()); };
    while (!covered()) {
      while (bought < boxes.size() && boxes[bought].Cost.Amount <= suns) {
        suns -= boxes[bought].Cost.Amount;
        for (auto k : KindsOf(boxes[bought])) owned.insert(k);
        ++bought;
      }
      if (covered()) break;
      int found = 0;
      for (int i : m.Clearable(owned))
        if (m.objs[i].kind == LevelModel::Obj::Chest && opened.insert(i).second) found += m.objs[i].chest->Sun.Amount;
      if (found == 0) break;
      suns += found;
    }
    EXPECT_TRUE(covered()) << bought << " boxes bought, " << suns << " suns left over, not every kind covered";

    // The start suns buy the first two or three boxes; addons and chests pay the rest.
    int first = 0, start = m.data->StartSuns.Amount;
    while (first < static_cast<int>(boxes.size()) && boxes[first].Cost.Amount <= start) start -= boxes[first++].Cost.Amount;
    EXPECT_GE(first, std::min<int>(2, static_cast<int>(boxes.size())));
    EXPECT_LE(first, 3);
  }
}

TEST_F(ContentLevelsTest, APlainPlayerWinsEveryLevelWithAndWithoutAddons) {
  const bool report = std::getenv("TW_CONTENT_REPORT") != nullptr;
  const char* traced = std::getenv("TW_CONTENT_TRACE");
  double previous = 0;
  for (const auto& level : models) {
    const LevelModel& m = *level;
    SCOPED_TRACE(m.t.Source);
    const bool trace = traced && std::atoi(traced) == m.id;
    if (trace) std::printf("-- level %d ignoring addons\n", m.id);
    PlayResult plain = PlayModel(m, false, trace).Run(40 * 60 * 1000);
    EXPECT_TRUE(plain.won) << "ignoring addons: " << plain.why;
    if (trace) std::printf("-- level %d with addons\n", m.id);
    PlayResult full = PlayModel(m, true, trace).Run(40 * 60 * 1000);
    ASSERT_TRUE(full.won) << "with addons: " << full.why;
    auto [lo, hi] = DesignedLength(m.id);
    double seconds = full.ms / 1000.0;
    EXPECT_GE(seconds, lo) << "too quick for its place in the chain";
    EXPECT_LE(seconds, hi) << "longer than designed";
    // Gently: no level takes more than twice as long as the one before.
    if (previous > 0) { EXPECT_LE(seconds, 2 * previous + 30); }
    previous = seconds;
    if (report)
      std::printf("level %2d: goal %4d, %2zu boxes (%2d bought, last at %4.0f s, %2.0f/s), won in %4.0f s with addons, "
                  "%4.0f s without (%2d boxes); %4d coins\n",
                  m.id, m.goal, m.data->BoxDataList.size(), full.boxes, full.lastBoxMs / 1000.0, full.rate, seconds,
                  plain.ms / 1000.0, plain.boxes, full.coins);
  }
}

// From level 5 on the levels mix every idea of the field.
TEST_F(ContentLevelsTest, TheLaterLevelsMixEveryIdea) {
  std::set<FieldResourceType> kinds;
  std::set<Field::ChestType> chests;
  std::set<Field::AddonType> addons;
  std::set<std::string> objectKinds;
  int tokens = 0;
  for (const auto& level : models) {
    const LevelModel& m = *level;
    if (m.id < 5) continue;
    for (const auto& o : m.objs) {
      objectKinds.insert(o.src->Kind);
      if (o.kind == LevelModel::Obj::Resource) kinds.insert(o.type);
      if (o.kind == LevelModel::Obj::Chest) chests.insert(o.chest->ChestType);
      if (o.kind == LevelModel::Obj::Addon) addons.insert(o.addon->AddonType);
      tokens += o.droppable;
    }
  }
  EXPECT_EQ(kinds.size(), 6u);
  EXPECT_EQ(chests.size(), 3u);
  EXPECT_EQ(addons.size(), 3u);
  EXPECT_TRUE(objectKinds.count("lineBoost"));
  EXPECT_TRUE(objectKinds.count("goldSpawn"));
  EXPECT_GE(tokens, 3);

  // Workers of four merge levels, reached by recipes from what the boxes sell.
  std::set<std::string> reached;
  for (const auto& level : models)
    for (const auto& b : level->data->BoxDataList) reached.insert(b.Content->Addressable);
  std::map<std::string, int> level;
  auto recipes = Field::LoadRecipeList();
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& r : recipes)
      if (reached.count(r->Ingredient_1->Addressable) && reached.count(r->Ingredient_2->Addressable))
        grew = reached.insert(r->Outcome->Addressable).second || grew;
  }
  int highest = 0;
  for (const auto& address : reached)
    if (auto w = Field::LoadFieldObject<Field::WorkerData>(address)) highest = std::max(highest, w->Level);
  EXPECT_GE(highest, 4);
}

}  // namespace
}  // namespace tw_field_test
