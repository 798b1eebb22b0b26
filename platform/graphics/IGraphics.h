#pragma once

#include <cstdint>

#include "platform/graphics/IEditorDelegate.h"

class IControl;
class EditorWindow;
struct IRECT;
struct IMouseMod;

// The editor's graphics: a control list drawn into one ARGB32 bitmap by a redraw pass,
// mouse and keyboard dispatch, text entry, bitmaps from embedded resources, and the
// window inside the host (platform/x11).
//
// This header is the contract between the core, the plug-in, the window layer and the
// toolkit itself; the declarations below are relied on by other folders.
class IGraphics
{
public:
  IGraphics(IEditorDelegate* plug, int width, int height, int fps);
  virtual ~IGraphics();

  // Used by the core.
  void PrepareDrawing();                                          // make the drawing bitmap
  void PushParameterToControls(int paramIdx, double value, bool normalized);
  int Width() const;
  int Height() const;

  // The drawing bitmap: premultiplied ARGB32 (cairo's CAIRO_FORMAT_ARGB32), Height() rows
  // of Stride() bytes. Null before PrepareDrawing.
  uint8_t* Bits();
  int Stride() const;

  // Used by the window layer and by headless tests.
  bool Tick(IRECT* redrawn);          // one redraw pass; true and the union when something was drawn
  void OnMouseDown(int x, int y, const IMouseMod& mod);
  void OnMouseUp(int x, int y, const IMouseMod& mod);
  void OnMouseDrag(int x, int y, int dx, int dy, const IMouseMod& mod);
  void OnMouseDblClick(int x, int y, const IMouseMod& mod);
  void OnMouseWheel(int x, int y, const IMouseMod& mod, double delta);
  bool TextEntryActive() const;
  // Keys for the text field: a printable UTF-8 text, or one of the editing keys.
  enum class Key { Text, Enter, Escape, Backspace, Delete, Left, Right, Home, End };
  void OnKey(Key key, const char* utf8);

  // Used by the VST 2 binding: the editor inside the host's window.
  void* AttachEditorView(void* parentWindow);   // null when no window could be made
  void DetachEditorView();
  void EditorIdle();                            // pump window events, run due redraw ticks
};
