// Cheap looks at an image file before it is handed to a decoder. A decoder
// allocates (and fills) whatever size the header claims, so a tiny, highly
// compressed file claiming 60000 x 60000 pixels would cost gigabytes before
// the sprite size check ever saw it; the header is read here first instead.
#pragma once

#include <cstdint>

// True when `path` names something that can be read as a file: not a
// directory, and not a pipe or socket (opening those could block forever).
bool names_readable_file(const char* path);

// True when `path` names a regular file (or nothing: the loader reports a
// missing file). Devices such as /dev/zero never end.
bool names_regular_file(const char* path);

// True when the header of the image at `path` claims a width or height above
// `limit`. Reads PNG, JPEG, GIF, BMP, QOI, WebP, PCX, PNM, TIFF and XCF
// headers, the size attributes of an SVG and, by file extension, TGA
// headers; a file it cannot read or recognise gives false and is left to the
// decoder. An SVG whose size would come from its drawing (no usable width,
// height or viewBox) counts as too large: finding it means decoding it.
bool image_header_exceeds(const char* path, int64_t limit);

// True when the image library would read `path` as XPM or ILBM/PBM (it tells
// formats by their first bytes, as here). Its readers for those two formats
// write outside their buffers on small damaged files, so such files are
// never handed to it.
bool image_format_refused(const char* path);
