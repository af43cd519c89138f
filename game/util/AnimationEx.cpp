/*
 * Attaches function-name events to animation clips and plays or poses clips by name. The by-name
 * methods first go through State, which turns a missing component, state or clip into a logged
 * null, after which they change nothing. The three AddAnimCallBack methods differ only in the time
 * they pass to AddAnimEvent, which asks CheckAnimEventIsLegal before touching the clip.
 * PlayForward and PlayBackward likewise only choose the start time and speed for PlayAnim.
 */
#include "game/util/AnimationEx.h"

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimationState.h"
#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

engine::AnimationState* AnimationEx::State(engine::Animation* anim, const std::string& clipName) {
  engine::AnimationState* state = anim ? anim->GetState(clipName) : nullptr;
  if (!state || !state->clip()) engine::Log::Error("没有这个动画  ====  " + clipName);
  return state && state->clip() ? state : nullptr;
}

void AnimationEx::AddAnimCallBackEnd(engine::Animation* anim, const std::string& clipName, const std::string& funcName,
                                     const std::any& arg) {
  // The end event sits exactly at length(), which passes the range check because only times beyond
  // it are refused.
  if (engine::AnimationState* s = State(anim, clipName)) AddAnimEvent(s, clipName, s->length(), funcName, arg);
}

void AnimationEx::AddAnimCallBackStart(engine::Animation* anim, const std::string& clipName,
                                       const std::string& funcName, const std::any& arg) {
  if (engine::AnimationState* s = State(anim, clipName)) AddAnimEvent(s, clipName, 0.0f, funcName, arg);
}

void AnimationEx::AddAnimCallBackInSomeTime(engine::Animation* anim, const std::string& clipName, float triggerTime,
                                            const std::string& funcName, const std::any& arg) {
  if (engine::AnimationState* s = State(anim, clipName)) AddAnimEvent(s, clipName, triggerTime, funcName, arg);
}

void AnimationEx::AddAnimEvent(engine::AnimationState* state, const std::string& clipName, float triggerTime,
                               const std::string& funcName, const std::any& arg) {
  if (!state || !state->clip()) {
    engine::Log::Error("没有这个动画  ====  " + clipName);
    return;
  }
  if (CheckAnimEventIsLegal(state, funcName, triggerTime)) return;
  engine::AnimationEvent ev;
  ev._functionName = funcName;
  ev._time = triggerTime;
  using Kind = engine::AnimationEvent::ParameterKind;
  // any_cast on a pointer yields null unless the stored type matches exactly, so a double or a
  // bool fits no branch and the event is added without a parameter set here.
  if (const int* i = std::any_cast<int>(&arg)) {
    ev._parameterKind = Kind::Int;
    ev._intParameter = *i;
  } else if (const float* f = std::any_cast<float>(&arg)) {
    ev._parameterKind = Kind::Float;
    ev._floatParameter = *f;
  } else if (const std::string* s = std::any_cast<std::string>(&arg)) {
    ev._parameterKind = Kind::String;
    ev._stringParameter = *s;
  } else if (const char* const* c = std::any_cast<const char*>(&arg)) {
    // A string literal passed as arg is held as const char*, not std::string, and so needs its own
    // branch.
    ev._parameterKind = Kind::String;
    ev._stringParameter = *c;
  } else if (std::any_cast<std::shared_ptr<engine::Asset>>(&arg) || std::any_cast<engine::Ref<engine::GameObject>>(&arg)) {
    ev._parameterKind = Kind::Object;
    ev._objectParameter = arg;
  }
  state->clip()->AddEvent(ev);
}

bool AnimationEx::CheckAnimEventIsLegal(engine::AnimationState* state, const std::string& funcName, float triggerTime) {
  if (triggerTime < 0 || triggerTime > state->length()) {
    engine::Log::Error("输入的时间超出动画时长 或 小于0");
    return true;
  }
  // Only the function name counts, not time or argument: once a name is on the clip at 0, adding
  // it again at the end is dropped without a log.
  return state->clip()->HasEvent(funcName);
}

void AnimationEx::PlayForward(engine::Animation* anim, const std::string& clipName) {
  if (engine::AnimationState* s = State(anim, clipName)) PlayAnim(anim, s, clipName, 0.0f, 1.0f);
}

void AnimationEx::PlayBackward(engine::Animation* anim, const std::string& clipName) {
  // Speed -1 has to begin at the clip's end; from 0 a clip that does not loop would have nothing
  // left to play.
  if (engine::AnimationState* s = State(anim, clipName)) PlayAnim(anim, s, clipName, s->length(), -1.0f);
}

void AnimationEx::PlayAnim(engine::Animation* anim, engine::AnimationState* state, const std::string& clipName,
                           float animTime, float animSpeed) {
  if (!anim || !state) {
    engine::Log::Error("没有这个动画  ====  " + clipName);
    return;
  }
  if (anim->isPlaying()) anim->Stop();
  state->SetTime(animTime);
  anim->Sample();
  state->SetSpeed(animSpeed);
  anim->Play(clipName);
}

bool AnimationEx::IsAnimForwardPlaying(engine::Animation* anim, const std::string& clipName) {
  engine::AnimationState* s = State(anim, clipName);
  // Reads the sign of the speed, not whether the clip is playing, so a stopped clip with a
  // positive speed also answers true.
  return !s || s->speed() > 0;
}

void AnimationEx::SetAnimFrame(engine::Animation* anim, const std::string& clipName, float time) {
  engine::AnimationState* s = State(anim, clipName);
  if (!s) return;
  if (anim->isPlaying()) anim->Stop();
  s->SetTime(time);
  // Speed 0 holds the time still while the clip is played just to be sampled; afterwards the speed
  // is 1, even if PlayBackward had left it at -1.
  s->SetSpeed(0);
  anim->Play(clipName);
  anim->Sample();
  s->SetSpeed(1);
  anim->Stop(clipName);
}
