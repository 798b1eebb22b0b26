#pragma once

// The rate, in frames per second, that the graphics redraws at and animated controls move by
// unless the editor asks for another.
constexpr int kDefaultFrameRate = 120;
