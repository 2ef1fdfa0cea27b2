/*
 * Shows the board's missions as selectable tiles, lists the goods of the selected one and ships it
 * once it is finished. Opening the popup builds the tiles from the manager's list and selects the
 * first mission not yet collected; each selection rebuilds the goods and then refreshes the reward
 * panel. A tap travels from the card button through the tile's OnSelect event to SelectTile, while
 * the ship button leads to CollectClick, which changes the mission before the widgets. The
 * builders at the end must be registered before a popup can instantiate its tiles.
 */
#include "missions/mission_popup.h"

#include <string>

#include "core/helpers.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/resource_collect_spawner.h"
#include "missions/black_board_component.h"
#include "missions/mission.h"
#include "missions/mission_manager.h"
#include "presentation/sound_manager.h"
#include "presentation/sprite_manager.h"
#include "ui/ui_builders.h"
#include "ui/ui_template.h"

namespace Tillwright::MissionSystem {

namespace UI = Tillwright::UI;
namespace Style = Tillwright::UI::Style;
using UI::Place;

// --- mission tile ---

void MissionTileComponent::Awake() {
  // Folders not assigned yet are skipped, so running this before the tile is wired does nothing.
  for (auto* folder : {InProgressFolder.Get(), FinishedFolder.Get(), CollectedFolder.Get()})
    if (folder) folder->SetActive(false);
}

// Compares each folder with the given one, so showing one state hides the other two in the same
// pass. Passing null hides all three.
void MissionTileComponent::ShowOnly(engine::GameObject* shown) {
  for (auto* folder : {InProgressFolder.Get(), FinishedFolder.Get(), CollectedFolder.Get()})
    if (folder) folder->SetActive(folder == shown);
}

// Draws the mission's state as it is at the time of the call. Nothing here subscribes to the
// mission, so later progress shows on the tile only when Init runs again. A null mission is stored
// but leaves the look of the tile as it was.
void MissionTileComponent::Init(std::shared_ptr<Mission> mission) {
  mission_ = std::move(mission);
  if (!mission_) return;
  std::string reward = std::to_string(mission_->Reward().Amount);
  switch (mission_->State()) {
    case MissionState::InProgress:
      if (auto* t = InProgress_RewardText.Get()) t->text = reward;
      if (auto* bar = InProgress_BarFill.Get()) bar->SetFillAmount(mission_->GetAverageItemProgress());
      ShowOnly(InProgressFolder.Get());
      break;
    case MissionState::Finished:
      if (auto* t = Finished_RewardText.Get()) t->text = reward;
      ShowOnly(FinishedFolder.Get());
      break;
    case MissionState::Collected:
      ShowOnly(CollectedFolder.Get());
      break;
  }
}

// Switches the highlight only and raises no event, so SelectTile can call it without being called
// back.
void MissionTileComponent::Select() {
  if (auto* f = SelectFolder.Get()) f->SetActive(true);
}

void MissionTileComponent::Deselect() {
  if (auto* f = SelectFolder.Get()) f->SetActive(false);
}

// The highlight's own active flag is the stored selection state; a tile without a SelectFolder
// reports false even after Select.
bool MissionTileComponent::IsSelected() const {
  auto* f = SelectFolder.Get();
  return f && f->activeSelf();
}

// Changes the look only and leaves mission_ untouched; CollectClick has already collected the
// mission itself by then.
void MissionTileComponent::Collect() { ShowOnly(CollectedFolder.Get()); }

void MissionTileComponent::OnSelectClick() {
  // The popup's handler clears the highlight on its tiles and selects this one. The Select that
  // follows repeats that, and gives the highlight when nobody is subscribed.
  OnSelect.Invoke(this);
  Select();
}

// --- item tile ---

void MissionItemTileComponent::Init(const MissionItem& item) {
  // The UI atlas is asked first; if it has no such sprite, the icon is set by name instead.
  if (auto* icon = Icon.Get()) {
    std::string name = Core::Helper::GetCurrencyIconString(item.TargetAmount().CurrencyType);
    if (auto sprite = Manager::SpriteManager::GetUiSprite(Manager::SpriteAtlasName::UI, name))
      icon->SetSprite(*sprite);
    else
      icon->SetSprite(name);
  }
  // A current amount of 3 against a target of 10 reads "3/10". No cap is applied here.
  if (auto* text = AmountText.Get())
    text->text = std::to_string(item.CurrentAmount().Amount) + "/" + std::to_string(item.TargetAmount().Amount);
}

// --- popup ---

void MissionPopup::Open(std::shared_ptr<Manager::Popup::IPopupData> popupData) {
  BasePopup::Open(popupData);
  // The lists must start empty, because the names and positions of the new tiles are taken from
  // _missionTiles.size().
  tileSubscriptions_.clear();
  _missionTiles.clear();
  _missionItemsTiles.clear();
  _selectedTile = nullptr;
  auto* manager = MissionManager::Instance();
  // Without a manager the pointer is null, the loop below is skipped and the popup opens without
  // tiles.
  _missions = manager ? &manager->GetMissions() : nullptr;
  engine::Scene* scene = gameObject()->scene();
  if (_missions && scene)
    for (const auto& mission : *_missions) {
      engine::GameObject* obj = scene->Instantiate(TilePrefab, MissionsGridLayout.Get());
      auto* tile = obj ? obj->GetComponent<MissionTileComponent>() : nullptr;
      // Skipped before anything is stored, so the next tile takes over this number.
      if (!tile) continue;
      // Named by their place on the board, so that each can be told apart (and tapped by the driver).
      obj->SetName("MissionTile" + std::to_string(_missionTiles.size()));
      // Side by side in the order of the board, centred as a group.
      if (auto* rect = obj->GetComponent<engine::RectTransform>()) {
        float i = static_cast<float>(_missionTiles.size());
        // Kept as a float so that (n - 1) / 2 keeps its half. Three missions land at x = -300, 0
        // and 300, two at -150 and 150.
        float n = static_cast<float>(_missions->size());
        rect->SetAnchoredPosition({(i - (n - 1) / 2) * 300.0f, 0});
      }
      tile->Init(mission);
      // The handler captures this, so the subscription is kept in a member that OnDestroy clears.
      tileSubscriptions_.push_back(tile->OnSelect.Subscribe([this](MissionTileComponent* t) { SelectTile(t); }));
      _missionTiles.emplace_back(tile);
    }
  for (auto& ref : _missionTiles)
    if (auto* tile = ref.Get(); tile && tile->GetMission() && tile->GetMission()->State() != MissionState::Collected) {
      // SelectTile refreshes the reward panel itself, hence the return right after it.
      SelectTile(tile);
      return;
    }
  // Reached when there is no uncollected mission to select: _selectedTile is still null, so this
  // hides the reward panel.
  UpdateRewardPanel();
}

// Moves the highlight, rebuilds the goods and refreshes the reward panel. The panel reads
// _selectedTile, so that must be set before the last step. A null tile clears the selection, the
// goods and the panel.
void MissionPopup::SelectTile(MissionTileComponent* tile) {
  for (auto& ref : _missionTiles)
    if (auto* t = ref.Get()) t->Deselect();
  _selectedTile = tile;
  if (tile) tile->Select();

  engine::Scene* scene = gameObject()->scene();
  // The objects are destroyed before the list is cleared, because these references are how the
  // popup finds them.
  for (auto& ref : _missionItemsTiles)
    if (auto* t = ref.Get(); t && scene) scene->Destroy(t->gameObject());
  _missionItemsTiles.clear();

  auto mission = tile ? tile->GetMission() : nullptr;
  if (mission && mission->State() != MissionState::Collected && scene) {
    const auto& items = mission->MissionItems();
    // A float for the same reason as in Open: two items are placed at x = -130 and 130, three at
    // -260, 0 and 260.
    float count = static_cast<float>(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      engine::GameObject* obj = scene->Instantiate(MissionItemPrefab, MissionItemGridLayout.Get());
      auto* itemTile = obj ? obj->GetComponent<MissionItemTileComponent>() : nullptr;
      if (!itemTile) continue;
      obj->SetName("MissionItemTile" + std::to_string(i));
      // Centred as a group.
      if (auto* rect = obj->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({(static_cast<float>(i) - (count - 1) / 2) * 260.0f, 0});
      // The amounts are written once; the popup refreshes them only when a mission is selected
      // again.
      itemTile->Init(*items[i]);
      _missionItemsTiles.emplace_back(itemTile);
    }
  }
  UpdateRewardPanel();
}

// Hides the panel first and shows it again only for a mission that is not collected, so the early
// return leaves nothing of the previous selection on screen.
void MissionPopup::UpdateRewardPanel() {
  if (auto* p = RewardParent.Get()) p->SetActive(false);
  MissionTileComponent* tile = _selectedTile.Get();
  auto mission = tile ? tile->GetMission() : nullptr;
  if (!mission || mission->State() == MissionState::Collected) return;
  if (auto* p = RewardParent.Get()) p->SetActive(true);
  if (auto* f = RewardContentFolder.Get()) f->SetActive(true);
  if (auto* t = RewardText.Get()) t->text = std::to_string(mission->Reward().Amount);
  if (auto* b = ShipButton.Get()) {
    // Taken at the moment of the refresh; CollectClick checks the state again for itself.
    bool ready = mission->State() == MissionState::Finished;
    b->interactable = ready;
    // Grey until the goods are there, so the button says at a glance whether it can ship.
    if (auto* face = b->gameObject()->GetComponent<engine::Image>()) face->color = ready ? Style::Leaf() : Style::Grey();
  }
}

void MissionPopup::CollectClick() {
  MissionTileComponent* tile = _selectedTile.Get();
  auto mission = tile ? tile->GetMission() : nullptr;
  // Only a finished mission ships, and only once.
  if (!mission || mission->State() != MissionState::Finished) return;
  // Copied before Collect runs, so the payment below does not depend on what collecting does to
  // the mission.
  BankSpace::CurrencyAmount reward = mission->Reward();
  mission->Collect();
  // Only this tile changes its look. The row of tiles is built in Open, so a mission that refills
  // the board appears at the next opening.
  tile->Collect();
  if (auto* sound = Core::SoundManager::Instance()) sound->PlaySound(Core::SoundTag::UIClick);
  // The coins fly from the reward on the popup to the coin counter.
  General::PayFromWidget(reward, CoinSpawnPosition.Get());
  // The goods are gone: the shipped mission shows no amounts, as when a shipped tile is selected.
  SelectTile(tile);
}

void MissionPopup::OnDestroy() {
  // The tile handlers capture this, so they are dropped before the base class does its own
  // cleanup.
  tileSubscriptions_.clear();
  BasePopup::OnDestroy();
}

// --- templates ---

namespace {

// Lays three full-size state folders over the same card, of which ShowOnly leaves at most one
// active. The images that give up raycastTarget do so to let taps through to the card's button.
engine::GameObject* BuildMissionTile(engine::Scene& s, engine::GameObject* parent) {
  engine::GameObject* root = UI::MakeRect(s, parent, "MissionTile", Place::Center({0, 0}, {270, 400}));
  // The negative inset makes the highlight 14 units larger than the card on each side, so it shows
  // as a frame around it.
  engine::Image* select = UI::MakeImage(s, root, "SelectFolder", Place::Fill(-14), Style::Gold(), Style::kRounded40);
  select->raycastTarget = false;
  engine::Button* card = UI::MakeButton(s, root, "Card", Place::Fill(0), Style::White(), Style::kRounded40);
  auto* tile = root->AddComponent<MissionTileComponent>();
  // The button sits below the tile's own root, so the raw pointer stays within one object tree.
  card->Bind([tile] { tile->OnSelectClick(); });

  // Who ordered: a basket on a round badge.
  engine::Image* badge = UI::MakeImage(s, root, "CharacterImage", Place::Top({0, 26}, {150, 150}),
                                       Style::WithAlpha(Style::SunYellow(), 0.55f), Style::kCircle);
  badge->raycastTarget = false;
  UI::MakeIcon(s, badge->gameObject(), "Basket", Place::Fill(26), "icon_bucket");

  // In progress: how far, and what it pays.
  engine::GameObject* progress = UI::MakeRect(s, root, "InProgressFolder", Place::Fill(0));
  UI::MakeIcon(s, progress, "InProgress_Icon", Place::TopRight({14, 14}, {64, 64}), "icon_clock");
  engine::Image* track = UI::MakeImage(s, progress, "InProgress_Bar", Place::Top({0, 200}, {210, 40}), Style::Soil(),
                                       Style::kPill);
  track->raycastTarget = false;
  engine::Image* fill = UI::MakeImage(s, track->gameObject(), "InProgress_BarFill", Place::Fill(5), Style::Leaf(),
                                      Style::kPill);
  fill->raycastTarget = false;
  // Init drives this bar through SetFillAmount, which needs a filled image; the fill runs sideways
  // inside the track.
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Horizontal;
  UI::MakeIcon(s, progress, "Coin", Place::Bottom({-50, 28}, {70, 70}), "coin");
  // The "0" is a placeholder until Init writes the reward.
  engine::Text* progressReward = UI::MakeText(s, progress, "InProgress_RewardText", Place::Bottom({30, 28}, {120, 70}),
                                              "0", Style::kFontLarge, Style::Ink(), true);

  // Finished: ready to ship.
  engine::GameObject* finished = UI::MakeRect(s, root, "FinishedFolder", Place::Fill(0));
  engine::Image* check = UI::MakeImage(s, finished, "Finished_Icon", Place::TopRight({8, 8}, {80, 80}), Style::Leaf(),
                                       Style::kCircle);
  check->raycastTarget = false;
  UI::MakeIcon(s, check->gameObject(), "Glyph", Place::Fill(14), "icon_check");
  // Despite its name this is a plain image: a tap here selects the tile, and shipping goes through
  // the popup's ship button.
  engine::Image* ready = UI::MakeImage(s, finished, "ReadyToCollect_Button", Place::Top({0, 196}, {240, 96}),
                                       Style::Leaf(), Style::kPill);
  ready->raycastTarget = false;
  engine::Text* readyText = UI::MakeLocalizedText(s, ready->gameObject(), "Label", Place::Fill(8),
                                                  Manager::LocalizationTableNames::General, "label_mission_finished",
                                                  Style::kFontSmall, Style::White(), true);
  readyText->wrapping = true;
  UI::MakeIcon(s, finished, "Coin", Place::Bottom({-50, 28}, {70, 70}), "coin");
  engine::Text* finishedReward = UI::MakeText(s, finished, "Finished_RewardText", Place::Bottom({30, 28}, {120, 70}),
                                              "0", Style::kFontLarge, Style::Ink(), true);

  // Shipped.
  engine::GameObject* collected = UI::MakeRect(s, root, "CollectedFolder", Place::Fill(0));
  engine::Image* veil = UI::MakeImage(s, collected, "Veil", Place::Fill(0), Style::WithAlpha(Style::Cream(), 0.8f),
                                      Style::kRounded40);
  veil->raycastTarget = false;
  engine::Image* done = UI::MakeImage(s, collected, "Done", Place::Center({0, 30}, {130, 130}), Style::LeafDark(),
                                      Style::kCircle);
  done->raycastTarget = false;
  UI::MakeIcon(s, done->gameObject(), "Glyph", Place::Fill(22), "icon_check");
  UI::MakeLocalizedText(s, collected, "Label", Place::Bottom({0, 40}, {250, 70}), Manager::LocalizationTableNames::General,
                        "label_mission_collected", Style::kFontBody, Style::LeafDark(), true);

  tile->SelectFolder = select->gameObject();
  tile->InProgressFolder = progress;
  tile->FinishedFolder = finished;
  tile->CollectedFolder = collected;
  tile->InProgress_BarFill = fill;
  tile->InProgress_RewardText = progressReward;
  tile->Finished_RewardText = finishedReward;
  // The highlight is not among the folders that Awake hides, so it is switched off separately.
  select->gameObject()->SetActive(false);
  // The folders are assigned only just above, so an Awake before that would have found them null.
  // This call hides them until Init picks one.
  tile->Awake();
  return root;
}

// The "default" icon and the "0/0" are placeholders that the tile's Init replaces. The centred
// place is provisional too, as SelectTile moves each tile to its position in the row.
engine::GameObject* BuildMissionItemTile(engine::Scene& s, engine::GameObject* parent) {
  engine::Image* root = UI::MakeImage(s, parent, "MissionItemTile", Place::Center({0, 0}, {230, 250}), Style::White(),
                                      Style::kRounded40);
  root->raycastTarget = false;
  auto* tile = root->gameObject()->AddComponent<MissionItemTileComponent>();
  tile->Icon = UI::MakeIcon(s, root->gameObject(), "Icon", Place::Top({0, 20}, {140, 140}), "default");
  tile->AmountText = UI::MakeText(s, root->gameObject(), "AmountText", Place::Bottom({0, 16}, {210, 70}), "0/0",
                                  Style::kFontLarge, Style::Ink(), true);
  return root->gameObject();
}

}  // namespace

// Registers the tile builders under the same constants that MissionPopup has as its default prefab
// names, which is how Open and SelectTile reach them. The popup's builder captures nothing and
// works from its parameters alone, so it can run after this function has returned.
void RegisterMissionPopup(engine::Scene& scene, engine::Assets& assets) {
  scene.RegisterTemplate(kMissionTileTemplate, BuildMissionTile);
  scene.RegisterTemplate(kMissionItemTileTemplate, BuildMissionItemTile);
  UI::RegisterPopupTemplate(scene, assets, kMissionPopup, [](engine::Scene& s, engine::GameObject* parent) {
    UI::PopupFrame f = UI::BuildPopupFrame(s, parent, kMissionPopup, "title_popup_missions", {980, 1320});
    auto* popup = f.root->AddComponent<MissionPopup>();
    popup->_canvasGroup = f.root->GetComponent<engine::CanvasGroup>();

    engine::Button* close = UI::MakeButton(s, f.window, "CloseButton", Place::TopRight({24, 24}, {110, 110}),
                                           Style::Wood(), Style::kCircle);
    UI::AddButtonIcon(close, "icon_close", 60);
    close->Bind([popup] { popup->Close(); });

    // Three tiles 270 wide at a spacing of 300 span 870 units, which fits the 900 of this row.
    popup->MissionsGridLayout = UI::MakeRect(s, f.window, "MissionsGridLayout", Place::Top({0, 180}, {900, 400}));

    engine::Image* goods = UI::MakeImage(s, f.window, "Goods", Place::Top({0, 620}, {900, 310}),
                                         Style::WithAlpha(Style::Wood(), 0.25f), Style::kRounded40);
    goods->raycastTarget = false;
    // Item tiles are 230 wide at a spacing of 260, so three of them span 750 of the 900 units.
    popup->MissionItemGridLayout = UI::MakeRect(s, goods->gameObject(), "MissionItemGridLayout", Place::Fill(0));

    engine::GameObject* reward = UI::MakeRect(s, f.window, "RewardParent", Place::Bottom({0, 50}, {900, 310}));
    engine::GameObject* content = UI::MakeRect(s, reward, "RewardContentFolder", Place::Top({0, 0}, {900, 110}));
    UI::MakeLocalizedText(s, content, "Label", Place::Left({40, 0}, {400, 100}), Manager::LocalizationTableNames::General,
                          "label_mission_reward", Style::kFontLarge, Style::Ink(), true)
        ->horizontalAlignment = engine::HorizontalAlignment::Left;
    engine::Image* coin = UI::MakeIcon(s, content, "Coin", Place::Right({240, 0}, {100, 100}), "coin");
    popup->CoinSpawnPosition = coin->rectTransform();
    engine::Text* amount = UI::MakeText(s, content, "RewardText", Place::Right({40, 0}, {190, 100}), "0",
                                        Style::kFontTitle, Style::Ink(), true);
    amount->horizontalAlignment = engine::HorizontalAlignment::Left;
    popup->RewardText = amount;
    popup->RewardContentFolder = content;

    // A child of the reward panel, so UpdateRewardPanel hides the button along with the reward by
    // switching off RewardParent.
    engine::Button* ship = UI::MakeButton(s, reward, "ShipButton", Place::Bottom({0, 0}, {560, 150}), Style::Leaf(),
                                          Style::kButton);
    UI::AddButtonLocalizedLabel(ship, "button_mission_ship", Style::kFontLarge);
    ship->Bind([popup] { popup->CollectClick(); });
    popup->ShipButton = ship;
    popup->RewardParent = reward;
    return f.root;
  });
}

}  // namespace Tillwright::MissionSystem
