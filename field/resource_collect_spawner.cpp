/*
 * Splits a currency amount into a few icons that drift from a start point and then travel to a
 * counter on the HUD. The pay calls credit the bank first and in full, so the balance does not
 * wait for the icons, which are only a show. Send makes one ResourceCollectComponent per part;
 * each goes through Init, a drift, FlyToBank and Arrive, which destroys it, or straight to
 * FadeAtBank when motion is reduced. Icon positions are measured from the canvas centre with y up,
 * widget positions from the top left with y down.
 */
#include "field/resource_collect_spawner.h"

#include "core/bank_manager.h"
#include "core/helpers.h"
#include "engine/camera.h"
#include "engine/motion.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "field/field_manager.h"
#include "presentation/sound_manager.h"
#include "ui/input_manager.h"
#include "ui/ui_canvas_controller.h"

namespace General {

using BankSpace::CurrencyAmount;
using BankSpace::CurrencyType;
using engine::Vec2;

// ---- ResourceCollectComponent --------------------------------------------------------------

void ResourceCollectComponent::Awake() { transform().SetLocalScale({0.7f, 0.7f, 0.7f}); }

Vec2 ResourceCollectComponent::Position() const {
  auto* rect = GetComponent<engine::RectTransform>();
  return rect ? rect->anchoredPosition() : Vec2{};
}

void ResourceCollectComponent::Init(Vec2 startLocation, engine::RectTransform* targetPosition,
                                    CurrencyAmount currencyAmount, CurrencyType type) {
  // Started before anything else so that the icon is removed even if a tween does not finish. The
  // normal path is at most 0.9 + 0.9 = 1.8 seconds of movement, well inside the five-second limit.
  StartRoutine(SafetyRoutine());
  auto* rect = engine::RectTransform::Ensure(*gameObject());
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetAnchoredPosition(startLocation);
  _targetPosition = targetPosition;
  Amount = currencyAmount;
  CurrencyType icon = type == CurrencyType::None ? currencyAmount.CurrencyType : type;
  if (engine::Image* image = IconImage.Get()) image->SetSprite(Tillwright::Core::Helper::GetCurrencyIconString(icon));

  if (engine::motion::Reduced()) {
    FadeAtBank();
    return;
  }
  auto& random = engine::Runtime::Current().GetRandom();
  Vec2 offset{static_cast<float>(random.Range(-100, 100)), static_cast<float>(random.Range(-100, 100))};
  float duration = random.Range(0.7f, 0.9f);
  // A short random drift comes first, so that parts sent from the same point spread out before
  // they head for the counter.
  engine::tween::MoveAnchored(*rect, [rect] { return rect->anchoredPosition(); },
                              [rect](Vec2 v) { rect->SetAnchoredPosition(v); }, startLocation + offset, duration)
      .SetEase(engine::Ease::InOutCirc)
      .SetLink(gameObject())
      .OnComplete([this] { FlyToBank(); });
}

// Turns a top-left position with y down into a centred one with y up: on a 1000 by 2000 canvas the
// pivot (900, 100) becomes (400, 900). Empty when the counter is gone or was not found.
std::optional<Vec2> ResourceCollectComponent::BankPosition() const {
  engine::RectTransform* target = _targetPosition.Get();
  if (!target) return std::nullopt;
  // The counter's place on its own canvas, from the top-left corner to the centre.
  Vec2 pivot = target->GetWorldPivot();
  engine::Canvas* canvas = target->canvas();
  Vec2 size = canvas ? canvas->size() : Vec2{engine::Screen::kReferenceWidth, engine::Screen::kReferenceHeight};
  return Vec2{pivot.x - size.x * 0.5f, size.y * 0.5f - pivot.y};
}

void ResourceCollectComponent::FadeAtBank() {
  auto* rect = GetComponent<engine::RectTransform>();
  engine::Image* image = IconImage.Get();
  std::optional<Vec2> end = BankPosition();
  // With nothing to show or nowhere to show it, the icon still ends through Arrive, which plays
  // the sound and cleans up.
  if (!rect || !image || !end) {
    Arrive();
    return;
  }
  // No flight: the icon shows on the counter and fades there.
  rect->SetAnchoredPosition(*end);
  transform().SetLocalScale({0.9f, 0.9f, 0.9f});
  // The tween reads through a Ref rather than the raw pointer, so an image destroyed midway is
  // skipped.
  engine::Ref<engine::Image> icon(image);
  engine::tween::To(*image, [icon] { return icon ? icon->color.a : 0.0f; },
                    [icon](float a) {
                      if (icon) icon->color.a = a;
                    },
                    0.0f, kFadeSeconds)
      .SetLink(gameObject())
      .OnComplete([this] { Arrive(); });
}

void ResourceCollectComponent::FlyToBank() {
  auto* rect = GetComponent<engine::RectTransform>();
  // The counter's place is read here, after the drift, so a move during the drift is followed;
  // once the flight starts its end is fixed.
  std::optional<Vec2> bank = BankPosition();
  if (!rect || !bank) {
    Arrive();
    return;
  }
  Vec2 end = *bank;
  auto& random = engine::Runtime::Current().GetRandom();
  engine::tween::Scale(transform(), 0.9f, 0.5f);
  engine::tween::MoveAnchored(*rect, [rect] { return rect->anchoredPosition(); },
                              [rect](Vec2 v) { rect->SetAnchoredPosition(v); }, end, random.Range(0.7f, 0.9f))
      .SetEase(engine::Ease::InOutQuart)
      .SetLink(gameObject())
      .OnComplete([this] { Arrive(); });
}

void ResourceCollectComponent::Arrive() {
  using Tillwright::Core::SoundTag;
  static constexpr SoundTag pops[] = {SoundTag::Currency_Pop_1, SoundTag::Currency_Pop_2, SoundTag::Currency_Pop_3};
  if (auto* sound = Tillwright::Core::SoundManager::Instance())
    sound->PlaySound(pops[engine::Runtime::Current().GetRandom().Range(0, 3)]);
  // Ends the safety timer and the object's tweens before the object goes, since their callbacks
  // hold raw pointers to it and its parts.
  StopAllRoutines();
  engine::tween::Kill(gameObject());
  gameObject()->scene()->Destroy(gameObject());
}

engine::Routine ResourceCollectComponent::SafetyRoutine() {
  co_await engine::Seconds{5};
  engine::tween::Kill(gameObject());
  gameObject()->scene()->Destroy(gameObject());
}

// ---- ResourceCollectSpawner ----------------------------------------------------------------

void ResourceCollectSpawner::Awake() {
  if (!ClaimInstance()) return;
}

void ResourceCollectSpawner::OnDestroy() {
  ReleaseInstance();
}

// Small amounts go in ones and larger ones in sixths rounded down, with what is left as the last
// part: 5 gives five ones, and 20 gives six parts of 3 and one of 2. The parts add up to the
// amount and number at most 11, reached at 11 itself; zero or less gives none.
std::vector<int> ResourceCollectSpawner::SplitAmount(int amount) {
  std::vector<int> parts;
  if (amount <= 0) return parts;
  int part = amount < 7 ? 1 : amount / 6;
  int rest = amount;
  while (rest > part) {
    parts.push_back(part);
    rest -= part;
  }
  parts.push_back(rest);
  return parts;
}

Tillwright::Manager::Canvas::UICanvasController* ResourceCollectSpawner::CanvasController() {
  if (!_canvasController)
    _canvasController = gameObject()->scene()->FindObjectOfType<Tillwright::Manager::Canvas::UICanvasController>();
  return _canvasController.Get();
}

// Prefers the input manager's active camera and falls back to the field's. With neither a camera
// nor a canvas the viewport centre is used, which comes out as (0, 0).
Vec2 ResourceCollectSpawner::WorldToCanvasPosition(engine::Vec3 world) const {
  const engine::Camera* cam = nullptr;
  if (auto* input = Tillwright::Manager::InputManager::Instance()) cam = input->ActiveCamera();
  if (!cam)
    if (auto* fm = Tillwright::Manager::Games::FieldManager::Instance()) cam = fm->FieldCamera();
  engine::Canvas* canvas = ResourceCollectCanvas.Get();
  engine::RectTransform* rect = canvas ? canvas->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) {
    // Without a canvas of its own the reference screen stands in.
    engine::Vec3 v = cam ? cam->WorldToViewportPoint(world) : engine::Vec3{0.5f, 0.5f, 0};
    return {engine::Screen::kReferenceWidth * (v.x - 0.5f), engine::Screen::kReferenceHeight * (v.y - 0.5f)};
  }
  return Tillwright::Core::Helper::WorldToViewportPosition(*rect, world, cam);
}

void ResourceCollectSpawner::Send(const CurrencyAmount& amount, Vec2 start, CurrencyType counter, CurrencyType icon) {
  engine::Canvas* canvas = ResourceCollectCanvas.Get();
  if (!canvas) return;
  // Without a HUD the target stays null, and the icons end through Arrive without a flight.
  engine::RectTransform* target = nullptr;
  if (auto* hud = CanvasController()) target = hud->GetResourceTargetPosition(counter);
  engine::Scene& scene = *gameObject()->scene();
  if (!scene.HasTemplate(ResourceCollectPrefab)) RegisterResourceCollectTemplate(scene);
  for (int part : SplitAmount(amount.Amount)) {
    engine::GameObject* flyer = scene.Instantiate(ResourceCollectPrefab, canvas->gameObject());
    auto* c = flyer ? flyer->GetComponent<ResourceCollectComponent>() : nullptr;
    if (c) c->Init(start, target, {amount.CurrencyType, part}, icon);
  }
}

void ResourceCollectSpawner::SpawnCurrencyFromWorldSpace(const CurrencyAmount& currencyAmount, engine::Vec3 worldSpacePosition,
                                                         CurrencyType type) {
  // Credited before Send, which returns early when there is no canvas; the payment must not hang
  // on that.
  if (auto* bank = BankSpace::BankManager::Instance()) bank->Add(currencyAmount);
  Send(currencyAmount, WorldToCanvasPosition(worldSpacePosition), currencyAmount.CurrencyType, type);
}

// The icons head for the Coin counter whatever the currency, while their picture follows the
// amount.
void ResourceCollectSpawner::SpawnCurrency(const CurrencyAmount& currencyAmount, Vec2 startPosition) {
  if (auto* bank = BankSpace::BankManager::Instance()) bank->Add(currencyAmount);
  Send(currencyAmount, startPosition, CurrencyType::Coin, CurrencyType::None);
}

// Leaves the bank alone, so the amount has to be credited elsewhere if it is to count.
void ResourceCollectSpawner::FlyCurrency(const CurrencyAmount& currencyAmount, Vec2 startPosition) {
  Send(currencyAmount, startPosition, CurrencyType::Coin, CurrencyType::None);
}

void RegisterResourceCollectTemplate(engine::Scene& scene) {
  scene.RegisterTemplate(kResourceCollectTemplate, [](engine::Scene& s, engine::GameObject* parent) {
    engine::GameObject* go = s.CreateObject("ResourceCollect", parent);
    auto* rect = engine::RectTransform::Ensure(*go);
    rect->SetSize({72, 72});
    auto* image = go->AddComponent<engine::Image>();
    // Keeps icons in flight from catching taps meant for the widgets below.
    image->raycastTarget = false;
    go->AddComponent<ResourceCollectComponent>()->IconImage = image;
    return go;
  });
}

namespace {
engine::Vec2 FlyerStart(engine::RectTransform* from) {
  // No widget means a start at the centre, the zero point of the flyer canvas.
  if (!from) return {};
  // The flyer canvas is centred with y up; widgets are laid out from the top left.
  engine::Vec2 pivot = from->GetWorldPivot();
  engine::Canvas* canvas = from->canvas();
  engine::Vec2 size = canvas ? canvas->size()
                             : engine::Vec2{engine::Screen::kReferenceWidth, engine::Screen::kReferenceHeight};
  return {pivot.x - size.x * 0.5f, size.y * 0.5f - pivot.y};
}
}  // namespace

void PayFromWidget(const BankSpace::CurrencyAmount& amount, engine::RectTransform* from) {
  // SpawnCurrency credits the bank itself, so the direct credit is kept for the case without a
  // spawner and the amount is not added twice.
  if (auto* spawner = ResourceCollectSpawner::Instance()) spawner->SpawnCurrency(amount, FlyerStart(from));
  else if (auto* bank = BankSpace::BankManager::Instance()) bank->Add(amount);
}

void FlyFromWidget(const BankSpace::CurrencyAmount& amount, engine::RectTransform* from) {
  if (auto* spawner = ResourceCollectSpawner::Instance()) spawner->FlyCurrency(amount, FlyerStart(from));
}

}  // namespace General
