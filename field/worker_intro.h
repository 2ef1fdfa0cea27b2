#pragma once
// A worker kind met for the first time gets one line of introduction: what it works on. A kind
// is what it can work (farmers and their merged forms are one kind); it is new on the first
// level whose boxes hold it. The first level's farmer is the tutorial's to introduce.
#include <string>

namespace Field {

class WorkerController;
class WorkerData;

// "wheat, tomatoes, sunflowers" in the player's language.
std::string WorkableKindsText(const WorkerData& worker);
// Called when a box has opened into `worker`.
void IntroduceIfNew(WorkerController& worker);

}  // namespace Field
