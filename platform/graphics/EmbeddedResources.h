#pragma once

#include <cstddef>

// The table of files compiled into the library by vorsint_embed_resources
// (cmake/EmbedResources.cmake). Generated sources register their files at load time;
// the graphics looks them up by name, e.g. "resources/img/knob.png".
class EmbeddedResources
{
public:
  struct Entry
  {
    const char* name;
    const unsigned char* data;
    std::size_t size;
  };

  // A later registration under the same name replaces the earlier one.
  static void Register(const char* name, const unsigned char* data, std::size_t size);
  static const Entry* Find(const char* name);  // null when no such resource
};
