#include "plugin/editor/menus/AnimatedMenu.h"

#include <algorithm>
#include <cmath>

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_gui.h"
#include "platform/cairo/vcairo_shapes.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "plugin/editor/Palette.h"
#include "plugin/editor/ViewRect.h"

namespace
{
constexpr double kCorner = 2.0;

void Triangle(cairo_t* cr, const double (&x)[3], const double (&y)[3])
{
  cairo_move_to(cr, x[0], y[0]);
  cairo_line_to(cr, x[1], y[1]);
  cairo_line_to(cr, x[2], y[2]);
  cairo_close_path(cr);
}
}  // namespace

AnimatedMenu::AnimatedMenu(IPluginBase* plug, vcairo_context* context, IRECT rect, double speed_)
    : IControl(plug, rect),
      vcairo_gui(context, this),
      top(rect.T + margin),
      right(rect.R - margin),
      bottom(rect.B),
      left(rect.L + margin),
      width(rect.W() - 2 * margin),
      height(rect.H() - margin),
      itemWidth(rect.W() - 2 * margin),
      textPainter(std::make_unique<vcairo_text_painter>(context)),
      speed(speed_),
      step(speed_ / kDefaultFrameRate)
{}

AnimatedMenu::~AnimatedMenu() { AnimatedMenu::CloseDrawing(); }

void AnimatedMenu::CloseDrawing()
{
  if (closedPicture)
    cairo_surface_destroy(closedPicture);
  closedPicture = nullptr;
  closedPictureIndex = -1;
}

void AnimatedMenu::ArrangeRows()
{
  const int32_t n = ItemCount();
  rowY.assign(static_cast<size_t>(n), 0.0);
  rowHeight = height / (n + 1);
  PlaceRows(0.0);
  // The closed body: the header and the margin around it.
  closedRect = IRECT(rect.L, rect.T, rect.R,
                     std::min(rect.B, static_cast<int>(std::ceil(top + rowHeight))));
  CloseDrawing();  // a kept picture has the old rows' height
}

bool AnimatedMenu::InHeader(double y) const { return top <= y && y < top + rowHeight; }

int32_t AnimatedMenu::RowAt(double y) const
{
  for (int32_t i = 0; i < ItemCount(); ++i)
    if (top + (i + 1) * rowHeight < y && y <= top + (i + 2) * rowHeight)
      return i;
  return -1;
}

// ---- mouse

void AnimatedMenu::HandleMouseDown(int x, int y, const IMouseMod& mod)
{
  heldTarget = nullptr;
  if (InHeader(y))
    state = state == State::Open || state == State::Opening ? State::Closing : State::Opening;
  switch (state)
  {
  case State::Open:
    if (const int32_t row = RowAt(y); row >= 0)
    {
      ChooseRow(row);
      state = State::Closing;
    }
    break;
  case State::Closed:
    if ((heldTarget = ForwardTarget()))
      heldTarget->HandleMouseDown(x, y, mod);
    break;
  default: break;
  }
}

void AnimatedMenu::HandleMouseUp(int x, int y, const IMouseMod& mod)
{
  IControl* target = heldTarget;
  heldTarget = nullptr;
  if (target)
    target->HandleMouseUp(x, y, mod);
}

void AnimatedMenu::HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod)
{
  if (heldTarget)
    heldTarget->HandleMouseDrag(x, y, dX, dY, mod);
}

// A double-click stands for the second press of a pair. An open menu, or a closed one's
// header, takes it as a press of its own; anywhere else it goes on to the target, with its
// drags and release, also while the menu moves where the menu allows it (after a row was
// chosen, through the layer to the knob or box under the mouse).
void AnimatedMenu::HandleMouseDoubleClick(int x, int y, const IMouseMod& mod)
{
  heldTarget = nullptr;
  if (state == State::Open || (state == State::Closed && InHeader(y)))
    AnimatedMenu::HandleMouseDown(x, y, mod);
  else if ((state == State::Closed || PassesDoubleClickWhileMoving()) &&
           (heldTarget = ForwardTarget()))
    heldTarget->HandleMouseDoubleClick(x, y, mod);
}

// ---- drawing

void AnimatedMenu::Advance()
{
  if (state == State::Opening)
    progress += 2.0 * step;
  else if (state == State::Closing)
    progress -= step;
  else
    return;
  // Reaching 0 or 1 exactly does not end the motion; the next frame does.
  if (progress < 0.0)
  {
    progress = 0.0;
    state = State::Closed;
  }
  else if (progress > 1.0)
  {
    progress = 1.0;
    state = State::Open;
  }
}

// At progress 0 the rows stand stacked above the header, the last one in its place; as the
// progress grows they slide down together, at 1 right below the header.
void AnimatedMenu::PlaceRows(double atProgress)
{
  const int32_t n = static_cast<int32_t>(rowY.size());
  for (int32_t i = 0; i < n; ++i)
    rowY[static_cast<size_t>(i)] = top - (n - 1 - i) * rowHeight + n * rowHeight * atProgress;
}

void AnimatedMenu::IdleTick()
{
  if (!RowsArranged())
    ArrangeRows();
  step = speed / FrameRate();
  for (int frames = FramesDue(); frames > 0; --frames)
    Advance();
  PlaceRows(progress);
}

bool AnimatedMenu::NeedsRedraw()
{
  return state == State::Opening || state == State::Closing || progress != drawnProgress;
}

double AnimatedMenu::ReachAt(double atProgress) const
{
  const double body = top + rowHeight + (height - rowHeight) * atProgress;
  const double lastRow = top + ItemCount() * rowHeight * atProgress + rowHeight - margin;
  return std::max(body, lastRow);
}

// The header's arrow turns, the body and the rows slide: all of it between the top and the
// lowest reach before and after.
IRECT AnimatedMenu::AnimatedArea()
{
  if (!RowsArranged())
    return GetDrawRECT();
  const double reach = std::max(ReachAt(drawnProgress), ReachAt(progress));
  return IRECT(rect.L, rect.T, rect.R, static_cast<int>(std::ceil(reach)) + 1)
      .Intersection(GetDrawRECT());
}

bool AnimatedMenu::Draw(IGraphics*)
{
  cairo_t* cr = get_cairo();
  if (!cr || ItemCount() <= 0 || !RowsArranged())
    return false;
  begin_draw();
  if (state != State::Closed || !PaintClosed(cr))
    DrawMenu(cr);
  end_draw();
  drawnProgress = progress;
  return true;
}

void AnimatedMenu::DrawMenu(cairo_t* cr)
{
  // The body: just around the header when closed, down to the bottom when open.
  palette::SetSource(cr, palette::kMenuShade);
  vcairo_rounded_rectangle(cr, left - margin, top - margin, width + 2 * margin,
                           margin + rowHeight + (height - rowHeight) * progress, kCorner);
  cairo_fill(cr);
  DrawHeader(cr);
  if (progress > 0.0)  // closed, the rows lie behind the header
    DrawRows(cr);
}

bool AnimatedMenu::PaintClosed(cairo_t* cr)
{
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  if (x1 <= closedRect.L || x0 >= closedRect.R || y1 <= closedRect.T || y0 >= closedRect.B)
    return true;  // nothing of it in the area drawn
  if (closedPictureIndex != currentIndex)
  {
    if (!closedPicture)
      closedPicture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, closedRect.W(),
                                                 closedRect.H());
    if (cairo_surface_status(closedPicture) != CAIRO_STATUS_SUCCESS)
    {
      CloseDrawing();
      return false;
    }
    // Drawn in editor pixels, as on the editor's bitmap, so that it lands pixel for pixel.
    cairo_surface_set_device_offset(closedPicture, -closedRect.L, -closedRect.T);
    cairo_t* own = cairo_create(closedPicture);
    cairo_set_operator(own, CAIRO_OPERATOR_CLEAR);
    cairo_paint(own);
    cairo_set_operator(own, CAIRO_OPERATOR_OVER);
    DrawMenu(own);
    cairo_destroy(own);
    cairo_surface_flush(closedPicture);
    closedPictureIndex = currentIndex;
  }
  cairo_set_source_surface(cr, closedPicture, 0.0, 0.0);
  cairo_rectangle(cr, closedRect.L, closedRect.T, closedRect.W(), closedRect.H());
  cairo_fill(cr);
  return true;
}

void AnimatedMenu::DrawHeader(cairo_t* cr)
{
  const double boxHeight = rowHeight - margin;
  palette::SetSource(cr, palette::kRowGrey);
  vcairo_rounded_rectangle(cr, left, top, itemWidth, boxHeight, kCorner);
  cairo_fill(cr);

  // The arrow points right when closed and turns to point down as the menu opens.
  const double a = progress * M_PI / 2.0;
  const double c = std::cos(a), s = std::sin(a);
  const double cx = left + boxHeight / 2.0, cy = top + boxHeight / 2.0, r = boxHeight / 3.0;
  const double corners[3][2] = {{-r / 3.0, r / 2.0}, {-r / 3.0, -r / 2.0}, {r / 2.0, 0.0}};
  double px[3], py[3];
  for (int k = 0; k < 3; ++k)
  {
    px[k] = cx + corners[k][0] * c - corners[k][1] * s;
    py[k] = cy + corners[k][0] * s + corners[k][1] * c;
  }
  palette::SetSource(cr, palette::kMenuArrow);
  Triangle(cr, px, py);
  cairo_fill(cr);

  palette::SetSource(cr, palette::kTextGrey);
  textPainter->draw_text(
      cr, ItemText(currentIndex), TruncatedRect({left, top, left + itemWidth, top + boxHeight}),
      vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, rowHeight - 10.0);
}

// The rows slide down together from behind the header; the clip keeps them off it. Rows
// outside the clip (behind the header, or outside the area drawn) are left out.
void AnimatedMenu::DrawRows(cairo_t* cr)
{
  const int32_t n = ItemCount();
  cairo_save(cr);
  cairo_rectangle(cr, left - margin, top + rowHeight, itemWidth + 2 * margin,
                  (margin + rowHeight) * n);
  cairo_clip(cr);
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  for (int32_t i = 0; i < n; ++i)
  {
    const double y = rowY[static_cast<size_t>(i)];
    if (y + rowHeight - margin <= y0 || y >= y1)
      continue;
    const bool current = i == currentIndex;
    palette::SetSource(cr, current ? palette::kCurveGreen : palette::kRowGrey);
    vcairo_rounded_rectangle(cr, left, y, itemWidth, rowHeight - margin, kCorner);
    cairo_fill(cr);
    palette::SetSource(cr, current ? palette::kFrameGrey : palette::kTextGrey);
    textPainter->draw_text(
        cr, ItemText(i), TruncatedRect({left, y, left + itemWidth, y + rowHeight - margin}),
        vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, rowHeight - 10.0);
  }
  cairo_restore(cr);
}
