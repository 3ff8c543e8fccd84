/* Makes the cursor of kavro-embed's colour form in cursor.c and cursor.h
   with the form's own call, as cursor.h's comment shows it, sets it on a
   window that covers the screen of the display in DISPLAY, and prints
   what the X server then shows, as XFixesGetCursorImage reads it back:
   "width height hot_x hot_y" and then each pixel's ARGB word, row 0
   first, a line each. Built with one of KAVRO_CALL_SDL, KAVRO_CALL_GLFW
   and KAVRO_CALL_XCURSOR. Exits with 1, saying why on standard error,
   where a call fails. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(KAVRO_CALL_SDL)
#include <SDL.h>
#include <SDL_syswm.h>
#elif defined(KAVRO_CALL_GLFW)
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#else
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#endif
#include <X11/extensions/Xfixes.h>

#include "cursor.h"

static int fail(const char *what) {
  fprintf(stderr, "colour_call: %s\n", what);
  return 1;
}

/* Moves the pointer into `window`, waits until the server has taken every
   request, and prints the cursor it shows. */
static int print_shown(Display *display, Window window) {
  XFixesCursorImage *image;
  int event_base = 0, error_base = 0;
  unsigned long i, count;

  if (!XFixesQueryExtension(display, &event_base, &error_base)) {
    return fail("no XFixes");
  }
  XWarpPointer(display, None, window, 0, 0, 0, 0, 1, 1);
  XSync(display, False);
  image = XFixesGetCursorImage(display);
  if (image == NULL) {
    return fail("XFixesGetCursorImage failed");
  }
  printf("%d %d %d %d\n", image->width, image->height, image->xhot,
         image->yhot);
  count = (unsigned long)image->width * image->height;
  for (i = 0; i < count; ++i) {
    printf("%08lX\n", image->pixels[i] & 0xFFFFFFFFUL);
  }
  XFree(image);
  return fflush(stdout) == 0 ? 0 : fail("cannot write standard output");
}

#if defined(KAVRO_CALL_SDL)
int main(int argc, char **argv) {
  SDL_Window *window;
  SDL_Surface *surface;
  SDL_Cursor *cursor;
  SDL_SysWMinfo info;
  int status;

  (void)argc;
  (void)argv;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return fail(SDL_GetError());
  }
  window = SDL_CreateWindow("cursor", 0, 0, 64, 64,
                            SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
  SDL_VERSION(&info.version);
  if (window == NULL || !SDL_GetWindowWMInfo(window, &info)) {
    return fail(SDL_GetError());
  }
  surface = SDL_CreateRGBSurfaceWithFormatFrom(
      cursor_pixels, cursor_width, cursor_height, 32, cursor_width * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (surface == NULL) {
    return fail(SDL_GetError());
  }
  cursor = SDL_CreateColorCursor(surface, cursor_hot_x, cursor_hot_y);
  SDL_FreeSurface(surface);
  if (cursor == NULL) {
    return fail(SDL_GetError());
  }
  SDL_SetCursor(cursor);
  status = print_shown(info.info.x11.display, info.info.x11.window);
  SDL_FreeCursor(cursor);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
#elif defined(KAVRO_CALL_GLFW)
int main(void) {
  GLFWwindow *window;
  GLFWcursor *cursor;
  GLFWimage image;
  int status;

  if (!glfwInit()) {
    return fail("glfwInit failed");
  }
  glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
  glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
  window = glfwCreateWindow(64, 64, "cursor", NULL, NULL);
  if (window == NULL) {
    return fail("glfwCreateWindow failed");
  }
  image.width = cursor_width;
  image.height = cursor_height;
  image.pixels = cursor_pixels;
  cursor = glfwCreateCursor(&image, cursor_hot_x, cursor_hot_y);
  if (cursor == NULL) {
    return fail("glfwCreateCursor failed");
  }
  glfwSetCursor(window, cursor);
  status = print_shown(glfwGetX11Display(), glfwGetX11Window(window));
  glfwDestroyCursor(cursor);
  glfwTerminate();
  return status;
}
#else
int main(void) {
  Display *display = XOpenDisplay(NULL);
  XcursorImage *image;
  Cursor cursor;
  Window window;
  XEvent event;
  int screen, status;

  if (display == NULL) {
    return fail("cannot open the display");
  }
  screen = DefaultScreen(display);
  window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 64,
                               64, 0, BlackPixel(display, screen),
                               WhitePixel(display, screen));
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  do {
    XWindowEvent(display, window, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
  image = XcursorImageCreate(cursor_width, cursor_height);
  if (image == NULL) {
    return fail("XcursorImageCreate failed");
  }
  image->xhot = cursor_hot_x;
  image->yhot = cursor_hot_y;
  memcpy(image->pixels, cursor_argb, sizeof cursor_argb);
  cursor = XcursorImageLoadCursor(display, image);
  XcursorImageDestroy(image);
  if (cursor == None) {
    return fail("XcursorImageLoadCursor failed");
  }
  XDefineCursor(display, window, cursor);
  status = print_shown(display, window);
  XFreeCursor(display, cursor);
  XCloseDisplay(display);
  return status;
}
#endif
