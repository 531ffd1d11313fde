/*
 * The palette slots the engine paints scroll bars with: no slot of their
 * own, so that every block stays as it is. Shared with the tests, which
 * check that a bar holds no other colour.
 */
#ifndef SKIN_ENGINE_SCROLL_BAR_COLOURS_H
#define SKIN_ENGINE_SCROLL_BAR_COLOURS_H

#include "skin_format.h"

#define SCROLL_BAR_TRACK SKC_WINDOW_BG           /* the track and the arrows' cells */
#define SCROLL_BAR_THUMB SKC_CONTROL_EDGE        /* the thumb; arrows when unavailable */
#define SCROLL_BAR_THUMB_PRESSED SKC_FOCUS      /* the thumb while it is dragged */
#define SCROLL_BAR_ARROW SKC_TAB_TEXT            /* the arrows' glyphs */
#define SCROLL_BAR_ARROW_PRESSED SKC_BUTTON_FACE_PRESSED /* an arrow's cell while pressed */

#endif
