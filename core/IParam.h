#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// One plug-in parameter: a typed value with a range, a step and a shape exponent, its mapping
// to and from the normalised range [0, 1] that hosts and controls exchange, and its texts.
class IParam
{
public:
  enum Kind : int32_t
  {
    kTypeNone = 0,
    kTypeBool = 1,
    kTypeInt = 2,
    kTypeEnum = 3,
    kTypeDouble = 4
  };

  // Name, label, group and display texts hold up to 31 characters and the terminator;
  // longer texts are cut.
  static constexpr int kTextSize = 32;

  struct DisplayText
  {
    int32_t value;
    char text[kTextSize];
  };

  // The current value. The host, the editor and the audio thread all read it, so it is
  // stored and loaded whole; it behaves like a plain double otherwise.
  class Value
  {
  public:
    Value(double v = 0.0) : mValue(v) {}
    Value(const Value& other) : mValue(other.Get()) {}
    Value& operator=(const Value& other)
    {
      Set(other.Get());
      return *this;
    }
    Value& operator=(double v)
    {
      Set(v);
      return *this;
    }
    operator double() const { return Get(); }
    double Get() const { return mValue.load(std::memory_order_relaxed); }
    void Set(double v) { mValue.store(v, std::memory_order_relaxed); }

  private:
    std::atomic<double> mValue;
  };

  IParam() = default;

  // Definition. The first Define call fixes the kind; later ones change range and texts only.
  void DefineBool(const char* name, bool defaultValue, const char* label = "",
                  const char* group = "");
  void DefineInt(const char* name, int32_t defaultValue, int32_t min, int32_t max,
                 const char* label = "", const char* group = "");
  void DefineEnum(const char* name, int32_t defaultValue, int32_t count, const char* label = "",
                  const char* group = "");
  void DefineDouble(const char* name, double defaultValue, double min, double max, double step,
                    const char* label = "", const char* group = "", double shape = 1.0);
  void AddDisplayText(int32_t value, const char* text);
  void SetShapeExponent(double shape);  // 0 is ignored

  // Values.
  void SetFromNormalized(double x);
  void SetValue(double v);
  double NormalizedValue() const;
  double NormalizeValue(double v) const;
  double ValueFromNormalized(double x) const;
  double GainFromDecibels() const;
  void ValueBounds(double* outMin, double* outMax) const;

  // Texts. FormatValue writes at most capacity bytes including the terminator.
  void FormatValue(double v, bool isNormalised, char* out, bool useDisplayTexts,
                   size_t capacity = kTextSize) const;
  const char* DisplayTextFor(int32_t v) const;
  const char* ParamName() const { return name; }
  const char* GroupName() const { return group; }
  const char* UnitLabel() const;
  int32_t DisplayTextCount() const { return static_cast<int32_t>(displayTexts.size()); }
  // Empty text, and outValue untouched, for an index outside the list.
  const char* DisplayTextAt(int32_t index, int32_t* outValue) const;
  bool ValueForDisplayText(const char* text, int32_t* outValue) const;

  int32_t kind = kTypeNone;
  Value value{0.0};
  double min = 0.0;
  double max = 1.0;
  double step = 1.0;
  double shape = 1.0;
  double defaultValue = 0.0;
  int32_t displayPrecision = 0;
  char name[kTextSize] = "";
  char label[kTextSize] = "";
  char group[kTextSize] = "";
  bool negateDisplay = false;
  std::vector<DisplayText> displayTexts;

private:
  void SetTexts(const char* name, const char* label, const char* group);
  // What every Define shares: the kind (only while none), texts, value, range, step and an
  // integer display precision. The shape is the caller's.
  void Define(int32_t newKind, const char* newName, const char* newLabel, const char* newGroup,
              double defaultVal, double newMin, double newMax, double newStep);
};
