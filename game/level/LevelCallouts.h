#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

// The level service's calls into parts that are wired in later (hands, screens, analytics,
// bombs, the level outcome). Each member is named after the call it stands for; an empty one
// is skipped. Whoever brings the part up sets the member.
struct LevelCallouts {
  // Hands: HandController found in the scene.
  std::function<engine::GameObject*()> _findHandController;       // the hands' scene object
  std::function<void()> _handUpdateHandSkin;                      // _handController.UpdateHandSkin()
  std::function<void()> _handCreateBomb;                          // _handController.CreateBomb()
  // One-hand spawner: thrown detonator bombs still waiting.
  std::function<int()> _bomb0ListCount;                           // Bomb0ListCount
  std::function<void(engine::GameObject*)> _addToBomb0List;       // _bomb0List.Add(bomb)
  // Bomb core.
  std::function<bool(engine::GameObject*, int id)> _bombInitAndSkin;  // Bomb.Init(); UpdateSkin(id); false: no Bomb
  std::function<void(engine::GameObject*, glm::vec3 dir, glm::vec3 euler)> _bombStartFlyAndExplode;
  // Gates.
  std::function<void(engine::GameObject*, int specialType)> _specialMulInit;  // SpecialMul.Init(type)
  // Screens.
  std::function<void()> _openGamePanel;       // UIManager.OpenPanel<UIGamePanel>()
  std::function<void()> _openWaitPanel;       // UIManager.OpenPanel<UIWaitPanel>()
  std::function<void()> _closeWaitPanel;      // UIWaitPanel.StartCloseWaitPanel()
  // Analytics, with the level id as the first value.
  std::function<void(const std::string& levelId)> _sendLevelStart;      // EventType.LevelStart
  std::function<void(const std::string& levelId)> _sendLevelStartOnce;  // EventType.LevelStartOnce
  // Level outcome.
  std::function<void()> _success;             // LevelService.Success()
  // First-play guide.
  std::function<void(int step)> _guideOver;   // GuideService.GuideOver(step)
  std::function<void(int step)> _guideStart;  // GuideService.GuideStart(step)
  // The scene controller whose routines carry the asynchronous loads.
  std::function<engine::Component*()> _routineOwner;  // GameController.Instance
};
