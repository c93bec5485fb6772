// The window system's colour-space names, shared by colours and image representations.
#pragma once

inline constexpr const char* NSCalibratedWhiteColorSpace = "NSCalibratedWhiteColorSpace";
inline constexpr const char* NSDeviceWhiteColorSpace = "NSDeviceWhiteColorSpace";
inline constexpr const char* NSCalibratedRGBColorSpace = "NSCalibratedRGBColorSpace";
inline constexpr const char* NSDeviceRGBColorSpace = "NSDeviceRGBColorSpace";
inline constexpr const char* NSDeviceCMYKColorSpace = "NSDeviceCMYKColorSpace";
