#pragma once

namespace engine {

// Registers the "Animator" and "Animation" components and the "AnimationClip" and
// "AnimatorController" asset loaders (files and inline JSON). Safe to call more than once.
void RegisterAnimTypes();

}  // namespace engine
