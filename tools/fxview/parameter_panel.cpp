/*
 * Turns a list of parameters into rows of immediate-mode widgets, redrawn each frame. Parameters
 * and values are paired by index, and a widget writes straight into its value, so the caller's
 * vector is the only state kept between frames.
 */
#include "tools/fxview/parameter_panel.h"

#include <imgui.h>

#include <cmath>

#include "tools/fxview/panel_layout.h"

namespace fxview {
namespace {

// Returns true when the user edited the value in this frame. Each widget has the same hidden label
// "##value", so the caller must have pushed an ID of its own for the row.
bool DrawControl(const fxrender::Parameter& parameter, float& value) {
  switch (parameter.type) {
    case ffgl::kTypeBoolean: {
      bool on = value >= 0.5f;
      if (!ImGui::Checkbox("##value", &on)) return false;
      value = on ? 1.0f : 0.0f;
      return true;
    }
    case ffgl::kTypeOption: {
      // Options are matched by exact value, not by position. A value equal to none of them leaves
      // chosen at -1: the closed list shows blank and no entry is highlighted.
      int chosen = -1;
      for (size_t i = 0; i < parameter.options.size(); ++i) {
        if (parameter.options[i].value == value) chosen = static_cast<int>(i);
      }
      const char* shown =
          chosen >= 0 ? parameter.options[static_cast<size_t>(chosen)].label.c_str() : "";
      bool changed = false;
      if (ImGui::BeginCombo("##value", shown, ImGuiComboFlags_HeightLargest)) {
        for (size_t i = 0; i < parameter.options.size(); ++i) {
          if (ImGui::Selectable(parameter.options[i].label.c_str(),
                                static_cast<int>(i) == chosen)) {
            value = parameter.options[i].value;
            changed = true;
          }
        }
        ImGui::EndCombo();
      }
      return changed;
    }
    case ffgl::kTypeText:
      // Text has no editor here; the row shows a placeholder and the value stays as it was.
      ImGui::TextDisabled("(text)");
      return false;
    default: {
      if (!ImGui::SliderFloat("##value", &value, parameter.range.min, parameter.range.max, "%.3f",
                              ImGuiSliderFlags_AlwaysClamp)) {
        return false;
      }
      // Typed values are held to the range the plug-in declared.
      value = std::fmin(std::fmax(value, parameter.range.min), parameter.range.max);
      return true;
    }
  }
}

}  // namespace

bool DrawParameterRows(const std::vector<fxrender::Parameter>& parameters,
                       std::vector<fxrender::ParameterValue>& values) {
  bool changed = false;
  // Stops at the shorter list, so an empty values vector draws no rows.
  for (size_t i = 0; i < parameters.size() && i < values.size(); ++i) {
    const fxrender::Parameter& parameter = parameters[i];
    float& value = values[i].value;
    const float top =
        static_cast<float>(layout::RowTop(layout::kFirstParameterRow + static_cast<int>(i)));
    ImGui::PushID(static_cast<int>(i));
    ImGui::SetCursorPos(ImVec2(layout::kLeft, top));
    if (ImGui::Button("R", ImVec2(layout::kResetWidth, 0.0f))) {
      // Compared before the assignment, so resetting a value already at its default does not count
      // as a change.
      changed |= value != parameter.defaultValue;
      value = parameter.defaultValue;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Back to the default");
    ImGui::SetCursorPos(ImVec2(layout::kControlLeft, top));
    ImGui::SetNextItemWidth(layout::kControlWidth);
    changed |= DrawControl(parameter, value);
    ImGui::SetCursorPos(ImVec2(layout::kLabelLeft, top + 3.0f));
    ImGui::TextUnformatted(parameter.displayName.c_str());
    ImGui::PopID();
  }
  return changed;
}

void ResetAll(const std::vector<fxrender::Parameter>& parameters,
              std::vector<fxrender::ParameterValue>& values) {
  for (size_t i = 0; i < parameters.size() && i < values.size(); ++i) {
    values[i].value = parameters[i].defaultValue;
  }
}

}  // namespace fxview
