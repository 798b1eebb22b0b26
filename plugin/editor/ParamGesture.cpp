/*
 * Frames parameter changes for the host. MoveTo sends begin-edit only before a gesture's first
 * change, then passes each change through the link. End sends end-edit once, and only if one
 * began. Set and SetTogether each run a whole gesture in one call.
 */
#include "plugin/editor/ParamGesture.h"

#include <array>

#include "core/IPluginBase.h"
#include "plugin/editor/ParamLink.h"

void ParamGesture::MoveTo(double position)
{
  if (!open)
  {
    link.BeginEdit();
    open = true;
  }
  link.Edit(position);
}

void ParamGesture::End()
{
  if (!open)
    return;
  open = false;
  link.EndEdit();
}

void ParamGesture::Set(ParamLink& link, double position)
{
  ParamGesture gesture(link);
  gesture.MoveTo(position);
  gesture.End();
}

void ParamGesture::SetTogether(ParamLink* const* links, const double* positions, int32_t count)
{
  // Outside 1..kMaxTogether nothing is sent, not even begin-edit.
  if (count <= 0 || count > kMaxTogether)
    return;
  std::array<int32_t, kMaxTogether> indices{};
  for (int32_t i = 0; i < count; ++i)
  {
    links[i]->BeginEdit();
    indices[static_cast<size_t>(i)] = links[i]->Index();
  }
  links[0]->Plugin().SetParametersFromGUI(indices.data(), positions, count);
  for (int32_t i = 0; i < count; ++i)
  {
    links[i]->ShowOnKnob(positions[i]);
    links[i]->EndEdit();
  }
}
