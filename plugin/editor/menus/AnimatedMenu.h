#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cairo/vcairo_gui.h"
#include "platform/graphics/IControl.h"

class IPluginBase;
class vcairo_context;
class vcairo_text_painter;

// What the editor's two drop-down menus share: the geometry of a header with rows that slide
// down under it, the open/close animation, the hit bands, forwarding and drawing. A menu
// catches every mouse event in its rectangle; while it is closed, the presses that do not
// concern its header go on to its target (the view a panel shows, or the click-forwarding
// layer), and so do double-clicks, also while it moves unless the subclass keeps them.
// Subclasses give the items, what choosing a row does and the target.
//
// The animation advances at the editor's ticks (IdleTick) and only there, by the frames each
// tick stands for: `progress` moves by speed / frame rate per frame while closing and twice
// that while opening, and the rows slide with it. A moving menu repaints the part of its
// rectangle its body and rows cover before and after the tick; a closed one paints a picture
// of its header kept from its first drawing, since the views under it redraw it often.
//
// Threads: the editor's thread only.
class AnimatedMenu : public IControl, public vcairo_gui
{
public:
  enum class State
  {
    Closed,
    Opening,
    Open,
    Closing
  };

  AnimatedMenu(IPluginBase* plug, vcairo_context* context, IRECT rect, double speed);
  ~AnimatedMenu() override;

  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  void HandleMouseUp(int x, int y, const IMouseMod& mod) override;
  void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod& mod) override;
  void HandleMouseDoubleClick(int x, int y, const IMouseMod& mod) override;
  bool Draw(IGraphics* graphics) override;
  // While it moves, and once more for the frame in which it came to rest.
  bool NeedsRedraw() override;
  IRECT AnimatedArea() override;
  void CloseDrawing() override;
  // The tick's frames of the animation.
  void IdleTick() override;

  virtual int32_t ItemCount() const = 0;
  State MenuState() const { return state; }
  double Progress() const { return progress; }
  int32_t CurrentIndex() const { return currentIndex; }
  double RowHeight() const { return rowHeight; }
  double Top() const { return top; }
  double RowY(int32_t i) const { return rowY[static_cast<size_t>(i)]; }
  // The header band top <= y < top + rowHeight; row i's band top + (i + 1) rowHeight < y <=
  // top + (i + 2) rowHeight. RowAt answers -1 outside every row band.
  bool InHeader(double y) const;
  int32_t RowAt(double y) const;

protected:
  // Rows at their closed places, stacked above the header (the last one in its place).
  void ArrangeRows();

  virtual const char* ItemText(int32_t i) const = 0;
  virtual void ChooseRow(int32_t i) = 0;
  // Where events go while the menu is closed; null when there is none.
  virtual IControl* ForwardTarget() const = 0;
  // Whether the second click of a double-click on the moving menu goes on to the target.
  virtual bool PassesDoubleClickWhileMoving() const { return true; }

  double margin = 3.0;
  double top, right, bottom, left, width, height;
  double rowHeight = 0.0;
  double itemWidth;
  double progress = 0.0;  // 0 closed, 1 open
  std::vector<double> rowY;
  std::unique_ptr<vcairo_text_painter> textPainter;
  State state = State::Closed;
  double speed;  // progress per second while closing
  double step;   // progress per frame: speed over the graphics' frame rate, set at every tick
  int32_t currentIndex = 0;

private:
  // One frame of the animation.
  void Advance();
  // The rows where a progress puts them.
  void PlaceRows(double atProgress);
  // Whether the rows are laid out for the items there are (ArrangeRows).
  bool RowsArranged() const { return rowY.size() == static_cast<size_t>(ItemCount()); }
  // How far down the body and the rows reach at a progress.
  double ReachAt(double atProgress) const;
  // The menu as it stands (body, header, rows the body shows), on cr.
  void DrawMenu(cairo_t* cr);
  void DrawHeader(cairo_t* cr);
  void DrawRows(cairo_t* cr);
  // The closed menu from its kept picture (made first if need be); false when none can be.
  bool PaintClosed(cairo_t* cr);

  double drawnProgress = 0.0;
  // The closed menu's picture (translucent body and header) over the top of the rectangle.
  cairo_surface_t* closedPicture = nullptr;
  int32_t closedPictureIndex = -1;  // the current item it shows; -1: none kept
  IRECT closedRect;
  // The target that got the press now held: its drags and its release follow it there, and
  // only they do. A press that opened, closed or chose is the menu's own to the end.
  IControl* heldTarget = nullptr;
};
