// A GTK check box's size for its caption: what GTK itself measures for the box with that
// caption shown, after every change of the caption and of the scale. The backend measures a
// box whole once and works out the next captions from their text (check_box.cpp); this holds
// it to GTK's own measure.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "contract_form.h"
#include "widgets/application.h"
#include "widgets/check_box.h"
#include "widgets/gtk/gtk.h"

namespace {

using widgets::Size;

// The size the layer gave the box.
Size Requested(GtkWidget* box) {
  Size size;
  gtk_widget_get_size_request(box, &size.width, &size.height);
  return size;
}

// The box as GTK measures it with what it shows, without the size the layer requests.
Size MeasuredByGtk(GtkWidget* box) {
  const Size requested = Requested(box);
  gtk_widget_set_size_request(box, -1, -1);
  GtkRequisition natural{};
  gtk_widget_get_preferred_size(box, nullptr, &natural);
  gtk_widget_set_size_request(box, requested.width, requested.height);
  return {natural.width, natural.height};
}

TEST(GtkCheckBox, TakesTheSizeGtkMeasuresForItsCaptionAfterEveryChange) {
  widgets::gtk::Backend backend;
  widgets::Application app(backend);
  app.Initialize();
  contract::TestForm* form = nullptr;
  app.CreateForm(form);
  auto box = std::make_unique<widgets::CheckBox>();
  box->SetParent(form->panel);
  GtkWidget* widget = widgets::gtk::WidgetOf(*box->Peer());
  GtkLabel* label = GTK_LABEL(gtk_bin_get_child(GTK_BIN(widget)));

  struct Case {
    double scale;
    const char* caption;
  };
  // Longer, shorter, the same length with other glyphs, back to an earlier one, empty, and
  // characters the interface font may take from another font; then some at other scales.
  const Case cases[] = {
      {1, "   bit 0 , value = 2 to the power of 0   =     1"},
      {1, "   bit 7 , value = 2 to the power of 7   =   128"},
      {1, "   bit 7 , value = 2 to the power of 7   =     0"},
      {1, "WWWW"},
      {1, "iiii"},
      {1, "   bit 0 , value = 2 to the power of 0   =     1"},
      {1, ""},
      {1, "bit \u2713 \u5024 \u0634"},
      {1, "x"},
      {1.5, "   bit 3 , value = 2 to the power of 3   =     8"},
      {1.5, "   bit 3 , value = 2 to the power of 3   =     0"},
      {2, "WWWW"},
      {1.25, "iiii"},
      {1, "   bit 1 , value = 2"},
  };
  for (const Case& c : cases) {
    app.NativeScaleChanged(c.scale);
    box->SetCaption(c.caption);
    SCOPED_TRACE(testing::Message() << c.scale << " '" << c.caption << "'");
    EXPECT_EQ(std::string(gtk_label_get_text(label)), c.caption);
    const Size measured = MeasuredByGtk(widget);
    const Size requested = Requested(widget);
    EXPECT_GT(measured.width, 0);
    EXPECT_EQ(requested.width, measured.width);
    EXPECT_EQ(requested.height, measured.height);
  }
  box.reset();
}

}  // namespace
