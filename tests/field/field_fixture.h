/*
 * Tests derive from the fixture, start a level, let frames pass with Frames or Seconds, and then
 * look at the cells through At, Cell or All. Harvest, show and hide events and log lines collect
 * in vectors along the way. The runtime owns the scene, so object pointers taken from it end with
 * the test.
 */
#pragma once
// A small field for tests: a runtime on a virtual clock, the bank, the field manager, the
// factory, recipes, flyers and the input manager, a few descriptions written here, and a level
// given as JSON by each test. Cells are one unit apart, (x, y) at world (x, 0, y).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/driver/field_commands.h"
#include "core/bank_manager.h"
#include "core/helpers.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/pointer.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "field/cell_controller.h"
#include "field/field_collect_resource_controller.h"
#include "field/field_data_assets.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/level_loader.h"
#include "field/object_factory.h"
#include "field/recipe_manager.h"
#include "field/resource_collect_spawner.h"
#include "field/resource_controller.h"
#include "field/worker_controller.h"
#include "ui/input_scene.h"

namespace tw_field_test {

// Length of one tick in seconds. Seconds() converts with the same rate of 60, so the two have to
// change together.
constexpr float kFrame = 1 / 60.f;

// Descriptions every field test can use.
inline const std::vector<std::pair<std::string, std::string>> kTestData = {
    {"test/farmer", R"({"Type": "WorkerData", "Level": 1, "ResourceTypes": ["Crop", "Tomato", "Coin"],
                        "TickAmount": 1, "TickDuration": 1})"},
    {"test/farmer_b", R"({"Type": "WorkerData", "Level": 1, "ResourceTypes": ["Crop"], "TickAmount": 1, "TickDuration": 1})"},
    {"test/senior", R"({"Type": "WorkerData", "Level": 2, "ResourceTypes": ["Crop"], "TickAmount": 2, "TickDuration": 1})"},
    {"test/farmer_2", R"({"Type": "WorkerData", "Level": 2, "ResourceTypes": ["Crop", "Tomato"], "TickAmount": 2,
                          "TickDuration": 1, "WorkerAnimation": {"Look": "worker_2"}})"},
    {"test/cutter", R"({"Type": "WorkerData", "Level": 1, "ResourceTypes": ["Stone", "Wood"], "TickAmount": 1,
                        "TickDuration": 1, "WorkerAnimation": {"Controller": "Worker", "Look": "worker_lumberjack"}})"},
    {"test/crop", R"({"Type": "ResourceData", "FieldResourceType": "Crop", "BaseHealth": [3, 6],
                      "FieldGoalAmounts": [{"CurrencyType": "FieldGoal", "Amount": 5}, {"CurrencyType": "FieldGoal", "Amount": 10}]})"},
    {"test/tough_crop", R"({"Type": "ResourceData", "FieldResourceType": "Crop", "BaseHealth": [100],
                            "FieldGoalAmounts": [{"CurrencyType": "FieldGoal", "Amount": 5}]})"},
    {"test/bare", R"({"Type": "ResourceData", "FieldResourceType": "Tomato", "BaseHealth": [0],
                      "FieldGoalAmounts": [{"CurrencyType": "FieldGoal", "Amount": 7}]})"},
    {"test/stone", R"({"Type": "ResourceData", "FieldResourceType": "Stone", "BaseHealth": [2],
                       "FieldGoalAmounts": [{"CurrencyType": "Coin", "Amount": 4}]})"},
    {"test/wood", R"({"Type": "ResourceData", "FieldResourceType": "Wood", "BaseHealth": [2],
                      "FieldGoalAmounts": [{"CurrencyType": "Coin", "Amount": 6}]})"},
    {"test/chest", R"({"Type": "ChestData", "Health": 4})"},
};

class FieldFixture : public ::testing::Test {
 protected:
  // The runtime has to exist first, since the descriptions go into its assets and the managers
  // into its scene. The event subscriptions come last, once there is a field manager to subscribe
  // to.
  void SetUp() override {
    engine::Log::SetLevel(engine::LogLevel::Off);
    // The sink holds a pointer to this fixture, so TearDown has to remove it before the fixture
    // goes away.
    engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logs.emplace_back(line); });
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder carries the test's name, which keeps tests with different names out of each
    // other's saved files.
    std::string dir = (std::filesystem::path(::testing::TempDir()) / "tw_field" / info->name()).string();
    std::filesystem::create_directories(dir);
    rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{
        std::make_shared<engine::VirtualClock>(*engine::ParseIso8601("2026-12-23T10:00:00Z")), dir, 1});
    for (const auto& [address, json] : kTestData) Field::RegisterFieldDataJson(rt->GetAssets(), address, json);

    engine::Scene& scene = rt->GetScene();
    root = scene.CreateObject("Game");
    bank = root->AddComponent<BankSpace::BankManager>();
    bank->Register();
    field = root->AddComponent<Tillwright::Manager::Games::FieldManager>();
    Field::RegisterFieldTemplates(scene);
    factory = root->AddComponent<Field::ObjectFactory>();
    recipes = root->AddComponent<Field::RecipeManager>();
    engine::GameObject* canvasObject = scene.CreateObject("ResourceCollectCanvas");
    engine::RectTransform::Ensure(*canvasObject);
    flyerCanvas = canvasObject->AddComponent<engine::Canvas>();
    spawner = root->AddComponent<General::ResourceCollectSpawner>();
    // The spawner gets its canvas by hand here, because this small scene is put together in code.
    spawner->ResourceCollectCanvas = flyerCanvas;
    input = Tillwright::Manager::BuildInputManager(scene, root);
    input->Register();

    // Harvests are kept as names, because the object may be destroyed before the test reads the
    // list. The shown and hidden lists keep bare pointers, good for comparing identity but not for
    // following once frames have passed.
    subs += field->OnHarvestEvent.Subscribe([this](Field::WorkableFieldObjectController* o) { harvested.push_back(o->gameObject()->name()); });
    subs += field->OnShowEvent.Subscribe([this](Field::FieldObjectController* o) { shown.push_back(o); });
    subs += field->OnHideEvent.Subscribe([this](Field::FieldObjectController* o) { hidden.push_back(o); });
  }

  // The order matters: subscriptions end while the field manager still exists, then the runtime
  // destroys the scene, and only then does the sink go, so lines logged during destruction still
  // have somewhere to land.
  void TearDown() override {
    subs.Clear();
    rt.reset();
    engine::Log::SetSink(nullptr);
    engine::Log::SetLevel(engine::LogLevel::Info);
  }

  // A level of `w` x `h` cells with these objects (JSON list items) on it.
  Field::BuiltLevel StartLevel(int w, int h, const std::string& objects = "") {
    // StartLevel(2, 1, x) gives a grid size of [2, 1] and an objects list of [x]; the default
    // empty string gives an empty list. Several items have to be joined with commas by the caller.
    // The level ID is 3 in every case.
    std::string json = R"({"LevelID": 3, "grid": {"size": [)" + std::to_string(w) + ", " + std::to_string(h) +
                       R"(]}, "objects": [)" + objects + "]}";
    Field::BuiltLevel built = field->StartLevel(Field::ParseLevelTemplate(json, "test level"));
    // The fixture adds no game manager, so the input manager is told directly that the field is in
    // play.
    input->HandleGameStateChanged(Tillwright::GameState::Field);
    return built;
  }

  // Builds one item for StartLevel's objects list. `data` is the address of a registered
  // description, and `kind` lets other object kinds reuse the same fields.
  static std::string Resource(const std::string& data, int x, int y, int level = 0, const std::string& kind = "resource") {
    return R"({"kind": ")" + kind + R"(", "data": ")" + data + R"(", "level": )" + std::to_string(level) +
           R"(, "cell": [)" + std::to_string(x) + ", " + std::to_string(y) + "]}";
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Tick(kFrame);
  }
  // Adding 0.5 before the cut rounds to the nearest frame, so a product just below a whole number
  // loses no frame: 0.55 seconds becomes 33.5, then 33 frames. Meant for times of zero or more.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  // Lets driver commands such as TapCell advance this runtime by themselves. The function points
  // to the fixture, so it must not be kept beyond the test.
  Tillwright::Driver::FrameRunner Runner() {
    return [this](int n) { Frames(n); };
  }

  // Where the field camera shows the cell on the screen.
  engine::Vec2 ScreenOf(int x, int y) const {
    // The cell must exist, as it is used without a check. The depth in the projected z is dropped.
    engine::Vec3 s = field->FieldCamera()->ProjectToScreen(Cell(x, y)->transform().position());
    return {s.x, s.y};
  }
  // Needs a started level, since the search goes through the current grid.
  Field::CellController* Cell(int x, int y) const { return Field::CurrentGrid()->FindByPosition(x, y); }
  template <typename T = Field::FieldObjectController>
  T* At(int x, int y) const {
    // Null can mean no such cell, nothing on it, or an object of another type. A null At<T> alone
    // therefore doesn't prove that the cell is free; check IsFree or the default type for that.
    Field::CellController* c = Cell(x, y);
    return c ? dynamic_cast<T*>(c->FieldObject.Get()) : nullptr;
  }

  std::shared_ptr<Field::WorkerData> Worker(const std::string& address) const {
    return Field::LoadFieldObject<Field::WorkerData>(address);
  }
  // A worker placed on the cell the way an opened box puts it there; settled after its slide.
  Field::WorkerController* AddWorker(const std::string& address, int x, int y, bool settle = true) {
    // Init gives the worker its data before Place puts it on the cell. The 20 frames are a third
    // of a second; pass settle = false to catch the worker during its slide.
    auto data = Worker(address);
    Field::WorkerController* w = Field::CreateWorkerObject(data);
    w->Init(data);
    w->Place(Cell(x, y));
    if (settle) Frames(20);
    return w;
  }
  // Puts the recipe straight into the manager's list, in addition to those already there. All
  // three addresses should be registered, as a failed load would leave a hole in the recipe.
  void AddRecipe(const std::string& a, const std::string& b, const std::string& outcome) {
    auto r = std::make_shared<Field::RecipeData>();
    r->Ingredient_1 = Worker(a);
    r->Ingredient_2 = Worker(b);
    r->Outcome = Worker(outcome);
    recipes->RecipeList.push_back(r);
  }
  template <typename T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    // A destroyed object can still be found in the scene while its removal is queued, so those are
    // left out and the counts match what is really in play.
    for (T* t : rt->GetScene().FindObjectsOfType<T>())
      if (!t->gameObject()->IsDestroyQueued()) out.push_back(t);
    return out;
  }
  // A collectable worth `amount` of `currency` on the cell, already shown.
  Field::FieldCollectResourceController* AddCollectable(int x, int y, BankSpace::CurrencyType currency, int amount,
                                                        Field::FieldResourceType kind = Field::FieldResourceType::Coin) {
    auto* c = Field::CreateFieldResourceObject();
    // The first currency follows from `kind`, while the amount carries the currency passed in. A
    // test that needs the two to agree has to pass a matching `kind`.
    c->Init(Tillwright::Core::Helper::GetCurrencyForFieldResource(kind), {currency, amount}, Cell(x, y), kind);
    Frames(20);
    return c;
  }
  int Balance(BankSpace::CurrencyType t) const { return bank->GetBalance(t).Amount; }

  // Sole owner of the scene; the plain pointers below borrow from it and are stale after TearDown.
  std::unique_ptr<engine::Runtime> rt;
  engine::GameObject* root = nullptr;
  BankSpace::BankManager* bank = nullptr;
  Tillwright::Manager::Games::FieldManager* field = nullptr;
  Field::ObjectFactory* factory = nullptr;
  Field::RecipeManager* recipes = nullptr;
  engine::Canvas* flyerCanvas = nullptr;
  General::ResourceCollectSpawner* spawner = nullptr;
  Tillwright::Manager::InputManager* input = nullptr;
  engine::SubscriptionBag subs;
  std::vector<std::string> logs;
  std::vector<std::string> harvested;
  std::vector<const Field::FieldObjectController*> shown, hidden;
};

}  // namespace tw_field_test
