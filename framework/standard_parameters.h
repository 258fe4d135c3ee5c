// The standard parameters every effect of the family gets after its own: one
// table of names, ranges, defaults and option labels. The build step declares
// them from it, and the per-frame read finds them by these names.
#pragma once

#include <cstddef>

namespace fx {

enum class StandardGroup {
  kMotion,    // only for an effect with the standard motion (fx::Motion::kStandard)
  kStudio3D,  // only for an effect built with the 3D look
  kAlways,
};

struct StandardParameter {
  const char* name;
  StandardGroup group;
  float defaultValue;  // for an option, the index of its default label
  float minimum = 0.0f;
  float maximum = 0.0f;
  const char* const* labels = nullptr;  // an option's labels; none for a range
  size_t labelCount = 0;

  bool IsOption() const { return labelCount > 0; }
};

namespace standard {

inline constexpr const char* kMotionModeLabels[] = {"No Motion", "Motion"};
inline constexpr const char* kMaterialLabels[] = {"None",       "Auto",   "Fragment",  "Solid",
                                                  "Leaf Paper", "Water",  "Viscous",   "Gas Fire",
                                                  "Light",      "Sparks", "Sand Dust", "Digital"};
// The labels before the material rows' own: "None" and "Auto".
inline constexpr int kFirstMaterialRowLabel = 2;
inline constexpr const char* kScopeLabels[] = {"Full Frame", "Person"};
inline constexpr const char* kMaskSourceLabels[] = {"Alpha (RivEdera)", "Luma Key"};
inline constexpr const char* kRenderScaleLabels[] = {"Auto", "Full", "75%", "50%"};

inline constexpr StandardParameter kMotionMode{"Motion_Mode", StandardGroup::kMotion, 0.0f, 0.0f,
                                               0.0f,          kMotionModeLabels,      2};
inline constexpr StandardParameter kMotion{"Motion", StandardGroup::kMotion, 1.0f, 0.0f, 1.0f};
inline constexpr StandardParameter kMotionSens{"Motion_Sens", StandardGroup::kMotion, 0.6f, 0.0f,
                                               1.0f};
inline constexpr StandardParameter kMotionDecay{"Motion_Decay", StandardGroup::kMotion, 0.92f, 0.0f,
                                                0.99f};
inline constexpr StandardParameter kStudio3D{"Studio_3D", StandardGroup::kStudio3D, 0.0f, 0.0f,
                                             1.0f};
inline constexpr StandardParameter kDebris{"Debris", StandardGroup::kAlways, 0.35f, 0.0f, 1.0f};
inline constexpr StandardParameter kCollide{"Collide", StandardGroup::kAlways, 1.0f, 0.0f, 1.0f};
inline constexpr StandardParameter kGround{"Ground", StandardGroup::kAlways, 1.0f, 0.0f, 1.0f};
inline constexpr StandardParameter kMaterial{"Material", StandardGroup::kAlways, 0.0f, 0.0f,
                                             0.0f,       kMaterialLabels,        12};
inline constexpr StandardParameter kEdgeSmooth{"Edge_Smooth", StandardGroup::kAlways, 0.8f, 0.0f,
                                               1.0f};
inline constexpr StandardParameter kInertia{"Inertia", StandardGroup::kAlways, 1.0f, 0.0f, 2.0f};
// The defaults of Scope and Mask_Source are those of an effect keyed on alpha;
// the build step changes them for the other mask kinds.
inline constexpr StandardParameter kScope{"Scope", StandardGroup::kAlways, 1.0f, 0.0f,
                                          0.0f,    kScopeLabels,           2};
inline constexpr StandardParameter kMaskSource{"Mask_Source", StandardGroup::kAlways, 0.0f, 0.0f,
                                               0.0f,          kMaskSourceLabels,      2};
inline constexpr StandardParameter kLumaKey{"Luma_Key", StandardGroup::kAlways, 0.12f, 0.0f, 1.0f};
inline constexpr StandardParameter kRenderScale{"Render_Scale", StandardGroup::kAlways, 0.0f, 0.0f,
                                                0.0f,           kRenderScaleLabels,     4};

}  // namespace standard

// In the order the build step declares them.
inline constexpr StandardParameter kStandardParameters[] = {
    standard::kMotionMode, standard::kMotion,     standard::kMotionSens, standard::kMotionDecay,
    standard::kStudio3D,   standard::kDebris,     standard::kCollide,    standard::kGround,
    standard::kMaterial,   standard::kEdgeSmooth, standard::kInertia,    standard::kScope,
    standard::kMaskSource, standard::kLumaKey,    standard::kRenderScale};

}  // namespace fx
