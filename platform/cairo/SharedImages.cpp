#include "platform/cairo/SharedImages.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/graphics/EmbeddedResources.h"

namespace
{

struct ReadCursor
{
  const unsigned char* data;
  std::size_t size;
  std::size_t pos;
};

cairo_status_t ReadFromMemory(void* closure, unsigned char* out, unsigned int length)
{
  auto* c = static_cast<ReadCursor*>(closure);
  if (length > c->size - c->pos)
    return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, c->data + c->pos, length);
  c->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceRelease
{
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// The decoded image (null when the resource did not decode: it is not tried again).
struct Decoded
{
  std::string name;
  std::unique_ptr<cairo_surface_t, SurfaceRelease> image;
};

cairo_surface_t* Decode(const char* name)
{
  const EmbeddedResources::Entry* res = EmbeddedResources::Find(name);
  if (!res)
    return nullptr;
  ReadCursor cursor{res->data, res->size, 0};
  cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadFromMemory, &cursor);
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_flush(image);
    return image;
  }
  cairo_surface_destroy(image);
  return nullptr;
}

// The decoded image of name, decoding it on the first request. The store lives until the
// process ends: the plug-in's library stays loaded once it has been.
cairo_surface_t* Find(const char* name)
{
  static std::mutex mutex;
  static std::vector<Decoded> store;
  std::lock_guard<std::mutex> lock(mutex);
  for (const Decoded& d : store)
    if (d.name == name)
      return d.image.get();
  store.push_back(Decoded{name, std::unique_ptr<cairo_surface_t, SurfaceRelease>(Decode(name))});
  return store.back().image.get();
}

}  // namespace

cairo_surface_t* shared_images::Open(const char* name)
{
  if (!name)
    return nullptr;
  cairo_surface_t* image = Find(name);
  if (!image)
    return nullptr;
  // The decoded image is not drawn on after decoding, so its pixels can be read from here on
  // without the store's lock.
  cairo_surface_t* view = cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(image), cairo_image_surface_get_format(image),
      cairo_image_surface_get_width(image), cairo_image_surface_get_height(image),
      cairo_image_surface_get_stride(image));
  if (cairo_surface_status(view) == CAIRO_STATUS_SUCCESS)
    return view;
  cairo_surface_destroy(view);
  return nullptr;
}
