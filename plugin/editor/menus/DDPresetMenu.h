#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "plugin/editor/ParamLink.h"
#include "plugin/editor/menus/AnimatedMenu.h"

class ClickthroughLayer;

// A factory setting: values in parameter units for the four parameters the menu sets.
struct FactoryPreset
{
  std::string name;
  double threshold = 0.0;  // dB
  double ratio = 1.0;
  double attack = 1.0;   // ms
  double release = 1.0;  // ms
};

// The factory-setting menu over the Threshold, Ratio, Attack and Release knobs and value
// boxes: its header shows the last chosen setting, a row applies one. Below its header, the
// presses of a closed menu and the double-clicks of a closed or moving one go on to the
// click-forwarding layer below it, with their drags and release, and so does every wheel
// turn over it; the layer hands them to the knob or box under the mouse.
class DDPresetMenu : public AnimatedMenu
{
public:
  static constexpr double kSpeed = 5.8;

  // The parameters a factory setting sets, in this order.
  enum Setting
  {
    kThresholdSetting,
    kRatioSetting,
    kAttackSetting,
    kReleaseSetting,
    kSettingCount
  };
  using SettingLinks = std::array<ParamLink*, kSettingCount>;

  // links: the four parameters' links (of one plug-in), in Setting order; clickLayer: where
  // events go on to. Both outlive the menu.
  DDPresetMenu(IPluginBase* plug, vcairo_context* context, IRECT rect, const SettingLinks& links,
               ClickthroughLayer* clickLayer);
  ~DDPresetMenu() override;

  void HandleMouseWheel(int x, int y, const IMouseMod& mod, int delta) override;

  void AppendItem(const FactoryPreset& preset);
  // Once every item is in: lays the rows out.
  void ArrangeItems() { ArrangeRows(); }
  // Applies row index to the four parameters as one edit (ParamGesture::SetTogether): the
  // audio never sees part of it, and the host hears each parameter's change framed by its own
  // begin-edit and end-edit. Values beyond a parameter's range end at its limit. Gain and
  // DryWet are not touched.
  void ApplyPreset(int32_t index);

  int32_t ItemCount() const override { return static_cast<int32_t>(items.size()); }
  const FactoryPreset& Item(int32_t i) const { return *items[static_cast<size_t>(i)]; }
  const SettingLinks& Links() const { return links; }
  ClickthroughLayer* ClickLayer() const { return clickLayer; }

protected:
  const char* ItemText(int32_t i) const override { return Item(i).name.c_str(); }
  void ChooseRow(int32_t i) override { ApplyPreset(i); }
  IControl* ForwardTarget() const override;

private:
  std::deque<std::unique_ptr<FactoryPreset>> items;
  SettingLinks links;
  ClickthroughLayer* clickLayer;
};
