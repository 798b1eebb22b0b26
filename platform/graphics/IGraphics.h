#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <cairo.h>

#include "platform/graphics/IBitmap.h"
#include "platform/graphics/IEditorDelegate.h"
#include "platform/graphics/IMouseMod.h"
#include "platform/graphics/IRECT.h"
#include "platform/graphics/IText.h"

class IControl;
class IParam;
class ITextEntry;
class EditorWindow;
class vcairo_context;

// The editor's graphics: a control list drawn into one ARGB32 bitmap by a redraw pass,
// mouse and keyboard dispatch, text entry, bitmaps from embedded resources, and the
// window inside the host (platform/x11).
//
// This header is the contract between the core, the plug-in, the window layer and the
// toolkit itself; the declarations below are relied on by other folders.
//
// Everything here runs on the editor's thread, except PushParameterToControls, which the
// core calls from whichever thread changes a parameter (the audio thread, when the host plays
// automation): it only hands the value over, through an atomic per parameter, and the bound
// controls show it at the editor's next tick.
class IGraphics
{
public:
  IGraphics(IEditorDelegate* plug, int width, int height, int fps);  // fps <= 0: kDefaultFrameRate
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;
  virtual ~IGraphics();  // deletes the controls

  // Redraw ticks per second; animated controls read it at every drawing.
  int frameRate;

  // Used by the core.
  // The drawing bitmap and the drawing context's surface over it exist only while the editor
  // is open: PrepareDrawing makes them (when the editor opens; a headless first Tick makes
  // them too), ReleaseDrawing frees them unless a window still shows them, in which case they
  // go with the window. Editor thread.
  void PrepareDrawing();
  void ReleaseDrawing();
  // Any thread; allocates nothing and takes no lock. A parameter without a bound control is
  // ignored. Pushes made while the editor is closed wait for its first tick: the newest wins.
  void PushParameterToControls(int paramIdx, double value, bool normalized);
  // Editor thread: the values pushed since the last call, shown on their bound controls. The
  // redraw pass and every mouse event start with it, so a drag starts from the newest value.
  void ShowPushedValues();
  // For tests: called inside PushParameterToControls between storing the value and marking it
  // fresh, the window in which the editor's thread may be showing the pushed values. Null in
  // the product.
  void (*pushWindow)(IGraphics& graphics) = nullptr;
  int Width() const;
  int Height() const;
  IEditorDelegate* Plug() const { return mPlug; }

  // The bundle identifier under which resources are looked up (bounded copy).
  void SetBundleId(const char* id);
  const char* BundleId() const { return mBundleId; }

  // The drawing bitmap: premultiplied ARGB32 (cairo's CAIRO_FORMAT_ARGB32), Height() rows
  // of Stride() bytes. Null while there is none (see PrepareDrawing).
  uint8_t* Bits();
  int Stride() const;

  // Controls. The list order is the drawing order; the graphics owns and deletes them. They
  // are added while the editor is built, before any other thread reaches the graphics.
  int AddControl(IControl* control);  // returns the control's index
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) const;  // null outside the list
  void SetAllControlsDirty();           // the next tick redraws everything

  // Bitmaps from the resources compiled into the library (cmake/EmbedResources.cmake),
  // decoded once per process and shared read-only (platform/cairo/SharedImages.h).
  // A resource that is missing or not a PNG gives a bitmap with a null image and size 0.
  IBitmap LoadBitmapResource(int id, const char* fileName, int frames = 1, bool sideBySide = false);
  // Loads the image and puts a bitmap control showing it first in the control list.
  void SetBackgroundBitmap(int id, const char* fileName);

  // Drawing helpers of the stock controls; valid inside a redraw pass only.
  cairo_t* PassCairo() const { return mPassCairo; }
  void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int frame);

  // A single-line text field over rect in the given style. When it ends (Enter, or a click
  // outside it) the typed UTF-8 text goes to control->TakeEnteredText; Escape ends it with
  // an empty text. Then the field goes and its area is redrawn. While a field is open a
  // further call opens nothing. The parameter is not used by this toolkit.
  void CreateTextEntry(IControl* control, const IText* style, const IRECT* rect,
                       const char* initialText, IParam* param);
  const char* TextEntryText() const;  // null when no field is open

  // Used by the window layer and by headless tests.
  // One redraw pass; true and the union when something was drawn. It starts by showing the
  // parameter values pushed since the last pass on their bound controls. Every visible control
  // ticks once (IdleTick) and is asked NeedsRedraw (the toolkit's own dirty flag counts too);
  // for each one that needs it, an area is repainted: its whole drawing rectangle after a
  // toolkit request, else what its AnimatedArea answers. The areas (with those of the text
  // field and of a whole invalidation) are merged where they overlap, and each is drawn once:
  // every visible control overlapping it in list order, from the topmost one whose OpaqueArea
  // covers it (from black when none does); then the controls are marked clean (ConsumeDirty).
  // Drawing cannot reach outside the area. A hidden control asks only once, after it was
  // hidden, so its area is repainted.
  // A tick stands for `frames` frames of the redraw rate (more than one when the host's idle
  // calls come slower than the rate): animated controls move that far, and draw once.
  bool Tick(IRECT* redrawn, int frames = 1);
  // Ticks run so far, and the frames the current (or last) tick stands for; each control is
  // handed them before its IdleTick (IControl::FramesDue).
  uint64_t TickCount() const { return mTickCount; }
  // The areas the last tick drew, pairwise disjoint, inside the bitmap; empty when it drew
  // nothing. Valid until the next tick.
  const std::vector<IRECT>& DrawnAreas() const { return mDrawnAreas; }
  int FramesThisTick() const { return mFramesThisTick; }
  void OnMouseDown(int x, int y, const IMouseMod& mod);
  void OnMouseUp(int x, int y, const IMouseMod& mod);
  // dx, dy are informative: the graphics hands each drag the movement since the previous
  // mouse event it delivered.
  void OnMouseDrag(int x, int y, int dx, int dy, const IMouseMod& mod);
  // A double-click comes in place of the second press (its release follows as usual).
  void OnMouseDblClick(int x, int y, const IMouseMod& mod);
  void OnMouseWheel(int x, int y, const IMouseMod& mod, double delta);
  bool TextEntryActive() const;
  // Keys for the text field: a printable UTF-8 text, or one of the editing keys.
  enum class Key
  {
    Text,
    Enter,
    Escape,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End
  };
  void OnKey(Key key, const char* utf8);

  // Headless use: read back and save the bitmap.
  uint32_t PixelAt(int x, int y) const;  // premultiplied 0xAARRGGBB; 0 outside
  bool WritePng(const char* path) const;

  // Used by the VST 2 binding: the editor inside the host's window.
  void* AttachEditorView(void* parentWindow);  // null when no window could be made
  void DetachEditorView();
  void EditorIdle();  // pump window events, run due redraw ticks

  // The cairo layer's context registers here so that its cairo context draws inside the
  // area of each redraw pass (vcairo_context::create_surface); null unregisters.
  void SetDrawingContext(vcairo_context* context);

private:
  // The newest value pushed for one parameter, and whether the bound controls have yet to
  // show it: written by any thread, taken on the editor's.
  struct PushedValue
  {
    std::atomic<double> normalised{0.0};
    std::atomic<bool> fresh{false};
  };

  int TopControlAt(int x, int y) const;  // topmost visible, ungrayed control under the point
  void Press(int x, int y, const IMouseMod& mod, bool doubleClick);  // takes the mouse
  void EndTextEntry(bool commit);
  void AddDrawnArea(IRECT area);
  int OpaqueBase(const IRECT& area) const;  // topmost control painting all of it opaque, or -1
  void RedrawArea(const IRECT& area);
  void DrawTextEntry(cairo_t* cr);
  void FreeBitmaps();
  void FreeSurface();
  void CloseWindow();  // the window goes, and the bitmap it showed with it

  IEditorDelegate* mPlug;
  int mWidth, mHeight;
  char mBundleId[128] = {0};
  std::vector<IControl*> mControls;
  std::vector<unsigned char> mNeedsRedraw;  // per control, kept between ticks (no allocation)
  // Per parameter index up to the highest bound one; sized by AddControl.
  std::vector<std::unique_ptr<PushedValue>> mPushed;
  std::vector<IRECT> mDrawnAreas;         // by the last tick; capacity kept
  std::vector<cairo_surface_t*> mImages;  // own surfaces over the shared decoded images
  cairo_surface_t* mSurface = nullptr;    // over the bitmap
  cairo_t* mPassCairo = nullptr;
  vcairo_context* mDrawingContext = nullptr;
  std::unique_ptr<ITextEntry> mTextEntry;
  IRECT mPendingArea;      // redrawn at the next tick (text field)
  int mCapture = -1;       // control holding the mouse
  int mCaptureParam = -1;  // its parameter, -1 when no begin-edit was sent
  int mLastX = 0, mLastY = 0;
  std::unique_ptr<EditorWindow> mWindow;
  uint64_t mTickCount = 0;
  int mFramesThisTick = 1;
  bool mInIdle = false;         // the window is dispatching its events
  bool mDetachPending = false;  // closed from inside that dispatch
};
