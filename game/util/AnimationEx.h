#pragma once
#include <any>
#include <string>

namespace engine {
class Animation;
class AnimationState;
}  // namespace engine

// Named call backs on the clips of a legacy Animation, and forward/backward playback.
// Events go onto the shared clip, so a duplicate check keeps repeated set-ups from adding a
// second copy. A clip name the component does not have is logged and ignored.
class AnimationEx {
public:
  // `arg`: an int, float, text or asset/object reference is attached; other types are not.
  static void AddAnimCallBackEnd(engine::Animation* anim, const std::string& clipName, const std::string& funcName,
                                 const std::any& arg = {});
  static void AddAnimCallBackStart(engine::Animation* anim, const std::string& clipName, const std::string& funcName,
                                   const std::any& arg = {});
  static void AddAnimCallBackInSomeTime(engine::Animation* anim, const std::string& clipName, float triggerTime,
                                        const std::string& funcName, const std::any& arg = {});
  static void AddAnimEvent(engine::AnimationState* state, const std::string& clipName, float triggerTime,
                           const std::string& funcName, const std::any& arg = {});
  // True when the event must not be added: time outside [0, length] (logged) or an event of
  // that function name already on the clip.
  static bool CheckAnimEventIsLegal(engine::AnimationState* state, const std::string& funcName, float triggerTime);

  static void PlayForward(engine::Animation* anim, const std::string& clipName);
  static void PlayBackward(engine::Animation* anim, const std::string& clipName);
  static void PlayAnim(engine::Animation* anim, engine::AnimationState* state, const std::string& clipName,
                       float animTime, float animSpeed);
  // Unknown clips answer true.
  static bool IsAnimForwardPlaying(engine::Animation* anim, const std::string& clipName);
  // Poses the object at `time` of the clip and leaves it stopped there.
  static void SetAnimFrame(engine::Animation* anim, const std::string& clipName, float time);

private:
  // The named state, or null after logging the missing clip.
  static engine::AnimationState* State(engine::Animation* anim, const std::string& clipName);
};
