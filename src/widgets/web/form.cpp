#include "widgets/form.h"

#include "widgets/web/web.h"

namespace widgets::web {
namespace {

// The window: a frame with a title bar (the icon, the caption, and the close box when the form
// has a system menu) over a client area of the form's size (page/form.js). The page lays the
// window out; the client area's place on the screen is the browser's to give.
EM_JS(void, qw_make_form, (int id, int close_box), { QW.makeForm(id, close_box); });
EM_JS(void, qw_size_form, (int id, int width, int height), {
  var s = QW.el[id].qwArea.style;
  s.width = width + "px";
  s.height = height + "px";
});
EM_JS(void, qw_caption_form, (int id, const char* text, int length), {
  var caption = QW.str(text, length);
  var w = QW.el[id];
  w.qwCaption.textContent = caption;
  w.setAttribute("aria-label", caption);
  document.title = caption;
});
EM_JS(void, qw_show_form, (int id), { QW.el[id].hidden = false; });
EM_JS(void, qw_scale_form, (int id, double scale), { QW.scaleWindow(QW.el[id], scale); });

class FormPeer : public ElementPeer<widgets::FormPeer> {
 public:
  FormPeer(Backend& backend, Form& form) : ElementPeer(backend, form) {
    qw_make_form(id_, form.GetBorderIcons().system_menu ? 1 : 0);
    ShowCreated();
  }

  // The bounds give the client area's size; where it stands is the page's layout.
  void SetBounds(const Rect& r) override { qw_size_form(id_, r.width, r.height); }
  void SetText(const std::string& text) override {
    qw_caption_form(id_, text.data(), static_cast<int>(text.size()));
  }
  void SetHint(const std::string&) override {}
  void SetFocus() override {}

  // The window's font and the frame the page draws for it, at the window's scale.
  void SetScale(const Scale& scale) override { qw_scale_form(id_, scale.Factor()); }

  // Where the viewport is smaller than the window, the window is scaled to fit before it shows.
  // Shown in a page that has the focus, the window is the active one, as a desktop activates
  // a window it shows.
  void Show() override {
    backend_.FitToViewport();
    qw_show_form(id_);
    if (backend_.PageFocused() && !backend_.Modal()) {
      static_cast<Form&>(control_).NativeActivate(true);
    }
  }
};

}  // namespace

std::unique_ptr<widgets::FormPeer> Backend::CreateFormPeer(Form& form) {
  return std::make_unique<FormPeer>(*this, form);
}

}  // namespace widgets::web
