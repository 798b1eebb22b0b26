#pragma once

// What the graphics toolkit needs of the plug-in that owns an editor: the parameter path
// of a control edit and the begin/end-edit brackets around a press on a bound control.
// The plug-in core implements it; the toolkit never includes core headers.
class IEditorDelegate
{
public:
  virtual void SetParameterFromGUI(int index, double normalised) = 0;
  virtual void BeginParamEdit(int index) = 0;
  virtual void EndParamEdit(int index) = 0;

  // Maps a value in parameter units to its normalised position, for
  // IGraphics::PushParameterToControls(..., normalized = false). The core overrides it
  // with the parameter's own mapping (IParam::NormalizeValue); this default serves only
  // delegates whose values are already normalised.
  virtual double NormalizeParamValue(int index, double value)
  {
    (void)index;
    return value;
  }

protected:
  ~IEditorDelegate() = default;
};
