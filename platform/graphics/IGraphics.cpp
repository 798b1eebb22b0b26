#include "platform/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/cairo/SharedImages.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/cairo/vcairo_font.h"
#include "platform/graphics/EditorWindow.h"
#include "platform/graphics/EmbeddedResources.h"
#include "platform/graphics/IBitmapControl.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/ITextEntry.h"

namespace
{

void SetSource(cairo_t* cr, const IColor& c)
{
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
}

}  // namespace

IGraphics::IGraphics(IEditorDelegate* plug, int width, int height, int fps)
    : frameRate(fps > 0 ? fps : kDefaultFrameRate),
      mPlug(plug),
      mWidth(width > 0 ? width : 0),
      mHeight(height > 0 ? height : 0)
{}

IGraphics::~IGraphics()
{
  mWindow.reset();  // the window calls back into the graphics while it goes
  mTextEntry.reset();
  for (IControl* c : mControls)
    delete c;
  mControls.clear();
  if (mDrawingContext)
    mDrawingContext->detach_graphics(this);
  FreeSurface();
  FreeBitmaps();
}

void IGraphics::FreeBitmaps()
{
  for (cairo_surface_t* s : mImages)
    cairo_surface_destroy(s);
  mImages.clear();
}

int IGraphics::Width() const { return mWidth; }
int IGraphics::Height() const { return mHeight; }

void IGraphics::SetBundleId(const char* id)
{
  std::snprintf(mBundleId, sizeof mBundleId, "%s", id ? id : "");
}

void IGraphics::PrepareDrawing()
{
  if (mSurface || mWidth <= 0 || mHeight <= 0)
    return;
  mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mWidth, mHeight);
  if (cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(mSurface);
    mSurface = nullptr;
    return;
  }
  if (mDrawingContext)
    mDrawingContext->create_surface(this);
  SetAllControlsDirty();
}

void IGraphics::ReleaseDrawing()
{
  if (!mWindow)
    FreeSurface();
}

void IGraphics::FreeSurface()
{
  if (!mSurface)
    return;
  // The context's pair lies over the bitmap: it goes first.
  if (mDrawingContext)
    mDrawingContext->release_surface();
  cairo_surface_destroy(mSurface);
  mSurface = nullptr;
}

void IGraphics::CloseWindow()
{
  mWindow.reset();
  FreeSurface();
}

uint8_t* IGraphics::Bits() { return mSurface ? cairo_image_surface_get_data(mSurface) : nullptr; }

int IGraphics::Stride() const { return mSurface ? cairo_image_surface_get_stride(mSurface) : 0; }

void IGraphics::SetDrawingContext(vcairo_context* context)
{
  if (mDrawingContext && mDrawingContext != context)
    mDrawingContext->detach_graphics(this);
  mDrawingContext = context;
}

int IGraphics::AddControl(IControl* control)
{
  if (!control)
    return -1;
  mControls.push_back(control);
  control->addedTo = this;
  mNeedsRedraw.push_back(0);
  for (int p = static_cast<int>(mPushed.size()); p <= control->ParamIdx(); ++p)
    mPushed.push_back(std::make_unique<PushedValue>());
  mDrawnAreas.reserve(mControls.size() + 1);
  control->SetDirty();
  return NControls() - 1;
}

IControl* IGraphics::GetControl(int idx) const
{
  return idx >= 0 && idx < NControls() ? mControls[idx] : nullptr;
}

void IGraphics::SetAllControlsDirty()
{
  for (IControl* c : mControls)
    c->SetDirty();
  mPendingArea = IRECT(0, 0, mWidth, mHeight);
}

void IGraphics::PushParameterToControls(int paramIdx, double value, bool normalized)
{
  if (paramIdx < 0 || static_cast<size_t>(paramIdx) >= mPushed.size())
    return;
  if (!normalized)
    value = mPlug ? mPlug->NormalizeParamValue(paramIdx, value) : value;
  PushedValue& pushed = *mPushed[static_cast<size_t>(paramIdx)];
  // The value before the flag: a pass that takes the flag reads this value or a newer one.
  pushed.normalised.store(value, std::memory_order_relaxed);
  if (pushWindow)
    pushWindow(*this);
  pushed.fresh.store(true, std::memory_order_release);
}

// A value pushed again while this runs stays fresh for the next pass, so the controls end on
// the newest one.
void IGraphics::ShowPushedValues()
{
  for (size_t p = 0; p < mPushed.size(); ++p)
  {
    PushedValue& pushed = *mPushed[p];
    if (!pushed.fresh.load(std::memory_order_relaxed) ||
        !pushed.fresh.exchange(false, std::memory_order_acquire))
      continue;
    const double value = pushed.normalised.load(std::memory_order_relaxed);
    for (IControl* c : mControls)
      if (c->ParamIdx() == static_cast<int>(p))
        c->ShowParameterValue(value);
  }
}

IBitmap IGraphics::LoadBitmapResource(int, const char* fileName, int frames, bool sideBySide)
{
  IBitmap bitmap;
  bitmap.N = frames > 0 ? frames : 1;
  bitmap.framesAreHorizontal = sideBySide;
  cairo_surface_t* image = shared_images::Open(fileName);
  if (!image)
    return bitmap;
  mImages.push_back(image);
  bitmap.image = image;
  bitmap.W = cairo_image_surface_get_width(image);
  bitmap.H = cairo_image_surface_get_height(image);
  return bitmap;
}

void IGraphics::SetBackgroundBitmap(int id, const char* fileName)
{
  IBitmap bitmap = LoadBitmapResource(id, fileName);
  auto* control = new IBitmapControl(mPlug, 0, 0, bitmap);
  control->addedTo = this;
  mControls.insert(mControls.begin(), control);
  mNeedsRedraw.push_back(0);
  mDrawnAreas.reserve(mControls.size() + 1);
  // Indices moved by one: a control holding the mouse moved with them.
  if (mCapture >= 0)
    ++mCapture;
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int frame)
{
  if (!mPassCairo || !bitmap.image)
    return;
  const int fw = bitmap.FrameWidth(), fh = bitmap.FrameHeight();
  if (frame < 0 || frame >= bitmap.N)
    frame = 0;
  const int sx = bitmap.framesAreHorizontal ? frame * fw : 0;
  const int sy = bitmap.framesAreHorizontal ? 0 : frame * fh;
  cairo_t* cr = mPassCairo;
  cairo_save(cr);
  cairo_set_source_surface(cr, bitmap.image, dest.L - sx, dest.T - sy);
  cairo_rectangle(cr, dest.L, dest.T, std::min(fw, dest.W()), std::min(fh, dest.H()));
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---- redraw pass

bool IGraphics::Tick(IRECT* redrawn, int frames)
{
  // Headless drawing (tests, benchmarks) makes the bitmap at its first tick.
  PrepareDrawing();
  mDrawnAreas.clear();
  if (!mSurface)
    return false;
  ++mTickCount;
  mFramesThisTick = std::max(frames, 1);
  ShowPushedValues();
  const IRECT bounds(0, 0, mWidth, mHeight);
  AddDrawnArea(mPendingArea.Intersection(bounds));
  mPendingArea = IRECT();
  const int n = NControls();
  for (int i = 0; i < n; ++i)
  {
    IControl* c = mControls[i];
    // A hidden control neither ticks nor asks whether it changed; it only asks for its area
    // to be repainted once, after it was hidden: what it draws is not seen.
    if (!c->IsHidden())
    {
      c->framesDue = mFramesThisTick;
      c->frameRate = frameRate > 0 ? frameRate : kDefaultFrameRate;
      c->IdleTick();
    }
    const bool requested = c->IsDirty();
    const bool need = c->IsHidden() ? requested : (c->NeedsRedraw() || requested);
    mNeedsRedraw[i] = need;
    if (!need)
      continue;
    c->MarkRedrawStart();
    const IRECT& whole = c->GetDrawRECT();
    AddDrawnArea((requested || c->IsHidden() ? whole : c->AnimatedArea().Intersection(whole))
                     .Intersection(bounds));
  }

  // Each area is drawn once, with every control over it, so a control is drawn at most once
  // per area however many of the controls under it asked.
  IRECT all;
  for (const IRECT& area : mDrawnAreas)
  {
    RedrawArea(area);
    all = all.Union(area);
  }
  for (int i = 0; i < n; ++i)
    if (mNeedsRedraw[i])
      mControls[i]->ConsumeDirty();
  if (all.Empty())
    return false;
  if (redrawn)
    *redrawn = all;
  return true;
}

// Keeps the areas pairwise disjoint: an area that overlaps others takes their union in their
// place, which may overlap further ones.
void IGraphics::AddDrawnArea(IRECT area)
{
  if (area.Empty())
    return;
  for (std::size_t i = 0; i < mDrawnAreas.size();)
  {
    if (mDrawnAreas[i].Intersects(area))
    {
      area = area.Union(mDrawnAreas[i]);
      mDrawnAreas[i] = mDrawnAreas.back();
      mDrawnAreas.pop_back();
      i = 0;
    }
    else
      ++i;
  }
  mDrawnAreas.push_back(area);
}

void IGraphics::RedrawArea(const IRECT& area)
{
  // The pass draws on a surface that covers only the area, so nothing a control does
  // (including resetting its clip) reaches pixels outside it.
  const int stride = Stride();
  uint8_t* origin = Bits() + static_cast<std::size_t>(area.T) * stride +
                    static_cast<std::size_t>(area.L) * 4;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(origin, CAIRO_FORMAT_ARGB32,
                                                                 area.W(), area.H(), stride);
  cairo_surface_set_device_offset(surface, -area.L, -area.T);
  cairo_t* cr = cairo_create(surface);

  // What lies under the topmost control that paints the whole area opaque is not seen.
  const int first = OpaqueBase(area);
  if (first < 0)
  {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }

  mPassCairo = cr;
  if (mDrawingContext)
    mDrawingContext->begin_pass(cr);
  for (int i = std::max(first, 0); i < NControls(); ++i)
  {
    IControl* c = mControls[i];
    if (c->IsHidden() || !c->GetDrawRECT().Intersects(area))
      continue;
    cairo_save(cr);
    cairo_new_path(cr);
    c->Draw(this);
    cairo_restore(cr);
    cairo_new_path(cr);
  }
  if (mTextEntry && mTextEntry->Rect().Intersects(area))
    DrawTextEntry(cr);
  if (mDrawingContext)
    mDrawingContext->end_pass();
  mPassCairo = nullptr;

  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
}

int IGraphics::OpaqueBase(const IRECT& area) const
{
  for (int i = NControls() - 1; i >= 0; --i)
  {
    const IControl* c = mControls[i];
    if (c->IsHidden())
      continue;
    const IRECT opaque = c->OpaqueArea().Intersection(c->GetDrawRECT());
    if (!opaque.Empty() && opaque.Union(area) == opaque)
      return i;
  }
  return -1;
}

// The field's text scrolls to keep the caret and the text around it in view; the caret
// spans the face's height around the baseline, inside the field.
void IGraphics::DrawTextEntry(cairo_t* cr)
{
  ITextEntry& e = *mTextEntry;
  const IText& style = e.Style();
  const IRECT& r = e.Rect();
  cairo_save(cr);
  cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
  cairo_clip(cr);
  SetSource(cr, style.entryBackgroundColor);
  cairo_paint(cr);

  // The field writes in the editor's face (Futura or its stand-in) whatever family the
  // style names: that is the only one this product asks for.
  if (cairo_font_face_t* face = vcairo_default_font_face())
    cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, style.size > 0 ? style.size : 13);
  vcairo_set_text_options(cr);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const double all = vcairo_text_advance(cr, e.Text());
  char head[ITextEntry::kMaxBytes + 1];
  std::memcpy(head, e.Text(), e.Caret());
  head[e.Caret()] = '\0';
  const double before = vcairo_text_advance(cr, head);

  const double x = r.L + e.TextOffset(all, before, r.W());
  const double baseline = r.T + (r.H() - (fe.ascent + fe.descent)) / 2.0 + fe.ascent;
  SetSource(cr, style.entryTextColor);
  vcairo_show_text(cr, e.Text(), x, baseline);
  const double caretX = std::floor(x + before) + 0.5;
  // A pixel short of the face's top: the field reaches above the well it is drawn over.
  const double caretTop = std::max(r.T + 2.0, std::round(baseline - fe.ascent) + 1.0);
  const double caretBottom = std::min(r.B - 1.0, std::round(baseline + fe.descent));
  cairo_set_line_width(cr, 1.0);
  cairo_move_to(cr, caretX, caretTop);
  cairo_line_to(cr, caretX, caretBottom);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// ---- mouse

int IGraphics::TopControlAt(int x, int y) const
{
  for (int i = NControls() - 1; i >= 0; --i)
  {
    IControl* c = mControls[i];
    if (!c->IsHidden() && !c->IsGrayed() && c->HitTest(x, y))
      return i;
  }
  return -1;
}

void IGraphics::OnMouseDown(int x, int y, const IMouseMod& mod) { Press(x, y, mod, false); }

void IGraphics::OnMouseDblClick(int x, int y, const IMouseMod& mod) { Press(x, y, mod, true); }

void IGraphics::Press(int x, int y, const IMouseMod& mod, bool doubleClick)
{
  ShowPushedValues();
  if (mTextEntry)
  {
    if (mTextEntry->Rect().Contains(x, y))
      return;  // a click inside the field keeps it
    EndTextEntry(true);
  }
  // A press without the release of the previous one (lost outside the window) ends it.
  if (mCapture >= 0)
    OnMouseUp(mLastX, mLastY, mod);
  const int i = TopControlAt(x, y);
  if (i < 0)
    return;
  IControl* c = mControls[i];
  mCapture = i;
  mCaptureParam = c->ParamIdx();
  mLastX = x;
  mLastY = y;
  if (mCaptureParam >= 0 && mPlug)
    mPlug->BeginParamEdit(mCaptureParam);
  if (doubleClick)
    c->HandleMouseDoubleClick(x, y, mod);
  else
    c->HandleMouseDown(x, y, mod);
}

void IGraphics::OnMouseDrag(int x, int y, int, int, const IMouseMod& mod)
{
  ShowPushedValues();
  if (mCapture < 0)
    return;
  const int dX = x - mLastX, dY = y - mLastY;
  mLastX = x;
  mLastY = y;
  mControls[mCapture]->HandleMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseUp(int x, int y, const IMouseMod& mod)
{
  ShowPushedValues();
  if (mCapture < 0)
    return;
  IControl* c = mControls[mCapture];
  const int param = mCaptureParam;
  mCapture = -1;
  mCaptureParam = -1;
  mLastX = x;
  mLastY = y;
  c->HandleMouseUp(x, y, mod);
  if (param >= 0 && mPlug)
    mPlug->EndParamEdit(param);
}

void IGraphics::OnMouseWheel(int x, int y, const IMouseMod& mod, double delta)
{
  ShowPushedValues();
  const long notches = std::lround(delta);
  if (notches == 0)
    return;
  const int i = TopControlAt(x, y);
  if (i >= 0)
    mControls[i]->HandleMouseWheel(x, y, mod, static_cast<int>(notches));
}

// ---- text entry

void IGraphics::CreateTextEntry(IControl* control, const IText* style, const IRECT* rect,
                                const char* initialText, IParam*)
{
  if (mTextEntry || !control || !rect || rect->Empty())
    return;
  mTextEntry.reset(new ITextEntry(control, style ? *style : IText(), *rect, initialText));
  mPendingArea = mPendingArea.Union(*rect);
}

bool IGraphics::TextEntryActive() const { return mTextEntry != nullptr; }

const char* IGraphics::TextEntryText() const { return mTextEntry ? mTextEntry->Text() : nullptr; }

void IGraphics::EndTextEntry(bool commit)
{
  // The field is gone before the control hears of it, so the control may open another.
  std::unique_ptr<ITextEntry> entry = std::move(mTextEntry);
  if (!entry)
    return;
  mPendingArea = mPendingArea.Union(entry->Rect());
  entry->Owner()->TakeEnteredText(commit ? entry->Text() : "");
}

void IGraphics::OnKey(Key key, const char* utf8)
{
  if (!mTextEntry)
    return;
  bool changed = false;
  switch (key)
  {
  case Key::Text: changed = mTextEntry->Insert(utf8); break;
  case Key::Enter: EndTextEntry(true); return;
  case Key::Escape: EndTextEntry(false); return;
  case Key::Backspace: changed = mTextEntry->Backspace(); break;
  case Key::Delete: changed = mTextEntry->Delete(); break;
  case Key::Left: changed = mTextEntry->Left(); break;
  case Key::Right: changed = mTextEntry->Right(); break;
  case Key::Home: changed = mTextEntry->Home(); break;
  case Key::End: changed = mTextEntry->End(); break;
  }
  if (changed)
    mPendingArea = mPendingArea.Union(mTextEntry->Rect());
}

// ---- headless access

uint32_t IGraphics::PixelAt(int x, int y) const
{
  if (!mSurface || x < 0 || y < 0 || x >= mWidth || y >= mHeight)
    return 0;
  const uint8_t* row = cairo_image_surface_get_data(mSurface) +
                       static_cast<std::size_t>(y) * cairo_image_surface_get_stride(mSurface);
  uint32_t px;
  std::memcpy(&px, row + static_cast<std::size_t>(x) * 4, sizeof px);
  return px;
}

bool IGraphics::WritePng(const char* path) const
{
  if (!mSurface || !path)
    return false;
  cairo_surface_flush(mSurface);
  return cairo_surface_write_to_png(mSurface, path) == CAIRO_STATUS_SUCCESS;
}

// ---- the window inside the host

void* IGraphics::AttachEditorView(void* parentWindow)
{
  if (mWindow)
    return mWindow->View();
  PrepareDrawing();
  if (!mSurface)
    return nullptr;
  // The window shows the bitmap from its first moment: draw all of it now.
  SetAllControlsDirty();
  Tick(nullptr);
  mWindow = EditorWindow::Open(*this, reinterpret_cast<unsigned long>(parentWindow));
  return mWindow ? mWindow->View() : nullptr;
}

void IGraphics::DetachEditorView()
{
  // A field still open is cancelled; a press still held ends, so the host leaves its
  // touch state.
  EndTextEntry(false);
  if (mCapture >= 0)
    OnMouseUp(mLastX, mLastY, IMouseMod());
  // A host may close the editor from a callback made while the window dispatches an event
  // (an automate or begin-edit); the window then goes when its idle call has returned.
  if (mInIdle)
    mDetachPending = true;
  else
    CloseWindow();
}

void IGraphics::EditorIdle()
{
  if (!mWindow || mInIdle)
    return;
  mInIdle = true;
  mWindow->Idle();
  mInIdle = false;
  if (mDetachPending)
  {
    mDetachPending = false;
    CloseWindow();
  }
}
