#pragma once

#include <cstdio>

#include "platform/graphics/IColor.h"

// A text style of the toolkit: font family, size, colour, the colours of the text-entry
// field, style, alignment, orientation and rendering quality.
struct IText
{
  enum EStyle
  {
    kStyleNormal = 0,
    kStyleBold = 1,
    kStyleItalic = 2
  };
  enum EAlign
  {
    kAlignNear = 0,
    kAlignCenter = 1,
    kAlignFar = 2
  };
  enum EQuality
  {
    kQualityDefault = 0,
    kQualityNonAntiAliased = 1,
    kQualityAntiAliased = 2
  };

  static constexpr int kFontNameSize = 32;

  char font[kFontNameSize] = "Monaco";
  int size = 14;
  IColor color = IColor(255, 0, 0, 0);
  IColor entryBackgroundColor = IColor(255, 255, 255, 255);
  IColor entryTextColor = IColor(255, 0, 0, 0);
  int style = kStyleNormal;
  int align = kAlignCenter;
  int orientation = 0;
  int quality = kQualityDefault;

  IText() = default;
  IText(int size_, const IColor& color_, const char* fontName = nullptr, int style_ = kStyleNormal,
        int align_ = kAlignCenter, int orientation_ = 0, int quality_ = kQualityDefault,
        const IColor& entryBackground = IColor(255, 255, 255, 255),
        const IColor& entryText = IColor(255, 0, 0, 0))
      : size(size_),
        color(color_),
        entryBackgroundColor(entryBackground),
        entryTextColor(entryText),
        style(style_),
        align(align_),
        orientation(orientation_),
        quality(quality_)
  {
    if (fontName)
      SetFont(fontName);
  }

  // Cut to the field's size; always terminated.
  void SetFont(const char* name) { std::snprintf(font, sizeof font, "%s", name ? name : ""); }
};
