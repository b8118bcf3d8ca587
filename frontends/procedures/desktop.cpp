/*
 * Defines the one Desktop object shared by the window's commands.
 */
#include "desktop.h"

Desktop desktop;
