/*
 * Builds the backend's style sheet for a scale factor, and points checked check boxes at a mark
 * image built into GTK. StyleSheet fills a CSS template with the font size and lengths scaled by
 * the factor. UseBuiltInCheckMarks finds the theme in use, looks up its check-mark asset among
 * GTK's resources, and only when the asset exists installs a screen-wide provider that uses it.
 */
#include "widgets/gtk/style.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>

namespace widgets::gtk {

double InterfaceFontPixels(double factor) {
  // 8 points at 96 pixels per inch: 8 × 96 / 72 ≈ 10.667 pixels at factor 1, and 16 at factor 1.5.
  return 8.0 * 96.0 / 72.0 * factor;
}

std::string StyleSheet(double factor) {
  const double font_pixels = InterfaceFontPixels(factor);
  // Rounds to the nearest pixel: at factor 1.25 the 3 px padding becomes 4 (3.75) and the 1 px
  // border stays 1 (1.25).
  auto scaled = [&](int pixels) { return static_cast<int>(std::lround(pixels * factor)); };
  char css[768];
  std::snprintf(css, sizeof css, R"css(
window.quillet-form {
  font-size: %.4fpx;
}
window.quillet-form entry {
  min-height: 0;
  padding: 0 %dpx;
}
.quillet-panel {
  border: %dpx solid;
  border-color: shade(@theme_bg_color, 1.5) shade(@theme_bg_color, 0.65)
                shade(@theme_bg_color, 0.65) shade(@theme_bg_color, 1.5);
}
)css",
                font_pixels, scaled(3), scaled(1));
  return css;
}

// The themes' gtk-contained.css give the mark as image(url("assets/check-symbolic.svg"),
// url("assets/check-symbolic.symbolic.png")).
void UseBuiltInCheckMarks() {
  // The theme GTK loads: GTK_THEME (NAME or NAME:VARIANT) before the setting.
  std::string theme;
  // An empty GTK_THEME counts as unset. A variant after a colon is dropped, so "NAME:dark" looks
  // up "NAME".
  if (const char* forced = g_getenv("GTK_THEME"); forced && *forced) {
    theme = forced;
    theme = theme.substr(0, theme.find(':'));
  } else {
    gchar* name = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-theme-name", &name, nullptr);
    theme = name ? name : "";
    g_free(name);
  }
  auto asset = [&](const char* file) {
    return "/org/gtk/libgtk/theme/" + theme + "/assets/" + file;
  };
  auto built_in = [&](const char* file) {
    return g_resources_get_info(asset(file).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr,
                                nullptr) != FALSE;
  };
  // A dark variant named as a theme of its own has its assets with the light one.
  const std::string dark = "-dark";
  // For example, "NAME-dark" with no asset of its own becomes "NAME". The asset lambda captures
  // theme by reference, so later lookups use the shortened name.
  if (!built_in("check-symbolic.symbolic.png") && theme.ends_with(dark)) {
    theme.erase(theme.size() - dark.size());
  }
  // Without the asset, the theme's own mark is left in place.
  if (!built_in("check-symbolic.symbolic.png")) return;
  auto image = [&](const char* file) {
    // -gtk-recolor tints the symbolic image with the widget's current colour.
    return "-gtk-recolor(url(\"resource://" + asset(file) + "\"))";
  };
  const std::string css =
      "check:checked { -gtk-icon-source: " + image("check-symbolic.symbolic.png") + "; }";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  // Application priority ranks above the theme's rules. The screen keeps its own reference, so
  // dropping ours leaves the provider active.
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

}  // namespace widgets::gtk
