#pragma once

#include <memory>

class IGraphics;

// The editor as a child window inside the host's X11 window. Contract between the toolkit
// (IGraphics::AttachEditorView / DetachEditorView / EditorIdle) and the X11 layer; no Xlib
// type appears here.
class EditorWindow
{
public:
  // Null when no display can be opened or the window cannot be made.
  static std::unique_ptr<EditorWindow> Open(IGraphics& graphics, unsigned long parentWindow);
  virtual ~EditorWindow() = default;   // destroys the window and releases every X resource

  virtual void* View() const = 0;      // the child window id, as the editor-open answer
  virtual void Idle() = 0;             // pump events, run the redraw ticks that fell due, present
};
