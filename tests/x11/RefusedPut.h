#pragma once

// The window programs' stand-ins for Xlib's two image puts: they pass every put on to Xlib,
// except the ones a test has asked to be refused, which go to a drawable that does not exist,
// so that the X server answers them with an error as it does a put it cannot take.
namespace refused_put
{
// The next `count` puts are refused.
void RefuseNext(int count);
// Puts refused since the program started.
int Refused();
}  // namespace refused_put
