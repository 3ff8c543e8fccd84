/* A theme's colour cursor in GLFW's form, theme.c and theme.h of the size
   the build asked for (SIZE, given to the compiler): exits with 0 when the
   image that glfwCreateCursor would take is SIZE pixels each way, 4 bytes
   a pixel, and its hot spot inside it. */
#include <GLFW/glfw3.h>

#include "theme.h"

/* What glfwCreateCursor(&image, theme_hot_x, theme_hot_y) takes. */
static GLFWimage image = {theme_width, theme_height, theme_pixels};

int main(void) {
  return image.width == SIZE && image.height == SIZE &&
                 sizeof theme_pixels == 4 * SIZE * SIZE && theme_hot_x < SIZE &&
                 theme_hot_y < SIZE
             ? 0
             : 1;
}
