/*
 * Runs small ambient animations as components that work on their own. BirdController and
 * FallingLeavesAnimator are timers that instantiate a random template below themselves; the bird
 * or leaf then runs its own tween and destroys itself at the end. Random picks come from the
 * runtime's shared generator. MoodManager drives none of this: it only holds the instance and
 * reports itself initialized.
 */
#include "presentation/mood.h"

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace Mood {

using engine::Vec3;

void BirdController::Update(float dt) {
  // Being inactive pauses the timer without resetting it: switched off at 5 of 12 seconds, it
  // needs 7 more after being switched on again.
  if (!IsActive) return;
  RunningTimer += dt;
  if (RunningTimer < TimerDuration) return;
  ReleaseBird();
  // Reset even if no bird could be released, so the next try comes a full interval later.
  RunningTimer = 0;
}

engine::GameObject* BirdController::ReleaseBird() {
  if (BirdMovementDatas.empty()) return nullptr;
  engine::Random& random = engine::Runtime::Current().GetRandom();
  const BirdMovementData& data =
      BirdMovementDatas[random.Range(0, static_cast<int>(BirdMovementDatas.size()))];
  engine::GameObject* start = data.StartPosition.Get();
  engine::GameObject* end = data.EndPosition.Get();
  if (!start || !end) return nullptr;
  engine::GameObject* bird = gameObject()->scene()->Instantiate(data.BirdPrefab, gameObject());
  if (!bird) return nullptr;
  if (auto* mover = bird->GetComponent<BirdMovementController>())
    mover->Init(start->transform().position(), end->transform().position(), data.MovementDuration);
  else
    engine::Log::Warning("BirdController: template \"" + data.BirdPrefab + "\" has no BirdMovementController");
  return bird;
}

void BirdMovementController::Init(Vec3 start, Vec3 end, float duration) {
  transform().SetPosition(start);
  // The position has to be set first, because the direction to the end is taken from where the
  // bird stands.
  transform().LookAt(end);
  // The callback holds a reference instead of a pointer, since the bird may be destroyed before
  // the tween completes.
  engine::Ref<engine::GameObject> self(gameObject());
  engine::tween::Move(transform(), end, duration).OnComplete([self] {
    if (engine::GameObject* g = self.Get(); g && !g->IsDestroyQueued()) g->scene()->Destroy(g);
  });
}

void BirdMovementNoise::Start() {
  // Shifts each bird along the noise, so that birds in the air together don't bob in step unless
  // they draw the same number.
  RandomShift = static_cast<float>(engine::Runtime::Current().GetRandom().Range(0, 100));
}

void BirdMovementNoise::Update(float) {
  elapsedTime = static_cast<float>(engine::Time::time);
  perlinNoise = engine::PerlinNoise(elapsedTime + RandomShift, 0);
  Vec3 p = transform().localPosition();
  // The height is set outright, not added up, so it can't drift: noise of 0.5 gives 0.2 with the
  // default multiplier. X and z stay as they are.
  transform().SetLocalPosition({p.x, perlinNoise * multiplier, p.z});
}

void FallingLeavesAnimator::Update(float dt) {
  timer_ += dt;
  if (timer_ <= TimerIntercept) return;
  timer_ = 0;
  if (FallingLeaves.empty()) return;
  engine::Random& random = engine::Runtime::Current().GetRandom();
  const std::string& pick = FallingLeaves[random.Range(0, static_cast<int>(FallingLeaves.size()))];
  engine::GameObject* leaf = gameObject()->scene()->Instantiate(pick, gameObject());
  if (!leaf) return;
  leaf->transform().SetLocalEulerAngles({0, random.Range(-15.0f, 65.0f), 0});
}

void FallingLeaveController::Start() {
  engine::Ref<engine::GameObject> self(gameObject());
  // The delay comes first, so the leaf is gone about 4.3 seconds after its start.
  engine::tween::Scale(transform(), 0.0f, kShrinkDuration).SetDelay(kLifetime).OnComplete([self] {
    if (engine::GameObject* g = self.Get(); g && !g->IsDestroyQueued()) g->scene()->Destroy(g);
  });
}

void GrassTowardsCamera::Start() {
  // Given at set-up; else the scene's farm camera (found by its tag, as the input manager does).
  engine::Camera* cam = farmCamera.Get();
  if (!cam)
    if (engine::GameObject* tagged = gameObject()->scene()->FindWithTag("FarmCamera"))
      cam = tagged->GetComponent<engine::Camera>();
  // Copies the camera's rotation, so the grass lies parallel to the view instead of pointing at
  // the camera's position. Without a camera it keeps its own rotation.
  if (cam) transform().SetRotation(cam->transform().rotation());
}

void MoodManager::Awake() {
  if (!ClaimInstance()) return;
}

void MoodManager::OnDestroy() {
  ReleaseInstance();
}

void MoodManager::Register() {
  engine::Log::Debug("Initialized mood");
  SetInitialized(true);
}

}  // namespace Mood
