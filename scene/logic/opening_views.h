// The opening views: where the camera stands, and which way it looks, while the gates are shut.
// Shared by the scene and the content tools that compute what each view can see.
#pragma once
#include "platform/d3dx8math.h"

namespace skv {

struct CameraPreset {
  D3DXVECTOR3 position;
  float yaw, pitch;
};

inline constexpr int kCameraPresets = 5;

inline const CameraPreset kPresets[kCameraPresets] = {
    {D3DXVECTOR3(84.6f, 155.7f, -11.7f), 202.0f, 2.0f},     {D3DXVECTOR3(172.0f, 505.0f, 67.0f), 200.0f, -20.0f},
    {D3DXVECTOR3(180.0f, 254.0f, 273.0f), 221.0f, -1.0f},   {D3DXVECTOR3(357.6f, 119.0f, -126.0f), 183.0f, 13.9f},
    {D3DXVECTOR3(342.0f, 770.0f, -490.0f), 150.0f, -40.0f},
};

}  // namespace skv
