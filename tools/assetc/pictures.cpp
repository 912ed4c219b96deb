/*
 * Copies a drawn picture's pixels and palette, or returns both all zero when SKYFARE_HAVE_PICTURES
 * is not defined.
 */
#include "tools/assetc/pictures.h"

#ifdef SKYFARE_HAVE_PICTURES
#include "tools/art/pictures.h"
#endif

namespace assetc {

PictureData startup_picture(int number) {
  PictureData out;
#ifdef SKYFARE_HAVE_PICTURES
  const art::Picture p = art::startup_picture(number);
  out.pixels = p.pixels;
  out.palette = p.palette;
#else
  (void)number;
#endif
  return out;
}

}  // namespace assetc
