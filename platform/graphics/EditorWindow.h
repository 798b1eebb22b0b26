#pragma once

#include <memory>

class IGraphics;

// The editor as a child window inside the host's X11 window, as the toolkit sees it
// (IGraphics::AttachEditorView / DetachEditorView / EditorIdle). The X11 layer implements it
// and defines Open (platform/x11/X11EditorWindow.cpp); no Xlib type appears here.
class EditorWindow
{
public:
  // Null when no display can be opened or the window cannot be made.
  static std::unique_ptr<EditorWindow> Open(IGraphics& graphics, unsigned long parentWindow);
  virtual ~EditorWindow() = default;  // destroys the window and releases every X resource

  virtual void* View() const = 0;  // the child window id, as the editor-open answer
  virtual void Idle() = 0;         // pump events, run the redraw ticks that fell due, present
};
