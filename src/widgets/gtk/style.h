// The GTK window's look, as plain GTK: the style sheet of the window's controls and the choice
// of check mark. Used by the backend and by the benchmark's window written directly on GTK
// (bench/gtk/direct_window.cpp), which takes the same look from here and nothing of the layer.
#pragma once

#include <string>

namespace widgets::gtk {

// The layout is in pixels made for an 8-point interface font on a 96-DPI screen (10⅔ pixels):
// the desktop's font family keeps that size inside the window, times the window's scale factor,
// or the bit boxes' weights run past the panel's edge. Entries as tall as the layout says: the
// theme's own minimum height and padding would make them taller than their place. Panels
// (class "quillet-panel") carry the bevel's colours. The window has the class "quillet-form".
std::string StyleSheet(double factor);

// The interface font's size in pixels at a scale factor: 8 points at 96 DPI, times the factor.
double InterfaceFontPixels(double factor);

// GTK's own themes (Adwaita, HighContrast) give the check mark as an SVG image with a PNG of it
// as the fallback. GTK takes the SVG whenever gdk-pixbuf has an SVG loader, and that loader
// brings librsvg, libxml2 and ICU into the process. With one of those themes (GTK_THEME before
// the setting, as GTK chooses) the check boxes take the PNG: the same mark, from the same
// theme, built into GTK. Any other theme keeps its own marks. Call once, after gtk_init.
void UseBuiltInCheckMarks();

}  // namespace widgets::gtk
