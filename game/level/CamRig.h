#pragma once

// The three orbits of the follow-camera rig, in the order the level row gives them (m).
struct CamRig {
  float TopHeight = 0;
  float TopRadius = 0;
  float MiddleHeight = 0;
  float MiddleRadius = 0;
  float BottomHeight = 0;
  float BottomRadius = 0;
};
