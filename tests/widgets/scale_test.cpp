// The window's scale: its rounding, and a form laid out at a scale, from the start and when
// the system's setting changes while it runs.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "contract_form.h"
#include "widgets/application.h"
#include "widgets/check_box.h"
#include "widgets/headless/backend.h"
#include "widgets/headless/control.h"
#include "widgets/scale.h"

namespace {

using widgets::Rect;
using widgets::Scale;
using widgets::Size;

TEST(Scale, RoundsEachValueToTheNearestPixelHalvesAwayFromZero) {
  struct Case {
    double factor;
    int pixels;
    int native;
  };
  for (const Case& c :
       {Case{1, 535, 535}, Case{1, -7, -7}, Case{1.25, 296, 370}, Case{1.25, 536, 670},
        Case{1.25, 535, 669}, Case{1.25, 2, 3}, Case{1.25, -2, -3}, Case{1.5, 23, 35},
        Case{1.5, 123, 185}, Case{2, 537, 1074}, Case{0.75, 3, 2}, Case{0.5, 1, 1}}) {
    EXPECT_EQ(Scale(c.factor).Apply(c.pixels), c.native) << c.factor << " x " << c.pixels;
  }
  EXPECT_EQ(Scale(1.5).Apply(Rect{224, 48, 40, 23}), (Rect{336, 72, 60, 35}));
  EXPECT_EQ(Scale(1.5).Apply(Size{296, 536}), (Size{444, 804}));
}

TEST(Scale, AFactorThatIsNoPositiveFiniteNumberCountsAsOneAndAHugeOneIsCapped) {
  for (const double factor : {0.0, -1.5, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(Scale(factor).Factor(), 1) << factor;
  }
  EXPECT_EQ(Scale(1e9).Factor(), Scale::kMaxFactor);
  EXPECT_EQ(Scale(1e9).Apply(10239), 10239 * 16);
}

// A natively measured size in description pixels: the fewest that hold it once scaled.
TEST(Scale, UnapplyGivesTheFewestPixelsThatHoldTheNativeSize) {
  for (const double factor : {1.0, 1.25, 1.5, 1.75, 2.0, 0.8}) {
    const Scale scale(factor);
    for (int native = 0; native <= 400; ++native) {
      const int pixels = scale.Unapply(native);
      EXPECT_GE(scale.Apply(pixels), native) << factor << " " << native;
      if (pixels > 0) {
        EXPECT_LT(scale.Apply(pixels - 1), native) << factor << " " << native;
      }
    }
  }
  EXPECT_EQ(Scale(1).Unapply(Size{131, 17}), (Size{131, 17}));
}

Rect PeerBounds(const widgets::Control& control) {
  return dynamic_cast<const widgets::headless::PeerState&>(*control.Peer()).Bounds();
}

// The contract's form with a check box in its panel, on the headless backend.
struct ScaledForm : testing::Test {
  widgets::headless::Backend backend;
  widgets::Application app{backend};
  contract::TestForm* form = nullptr;
  std::unique_ptr<widgets::CheckBox> box;

  void Build() {
    app.CreateForm(form);
    box = std::make_unique<widgets::CheckBox>();
    box->SetParent(form->panel);
    box->SetTop(50);
    box->SetLeft(24);
    box->SetCaption("bit 0 , value =      1");
  }

  // Every control's native bounds are its description's scaled by factor; the check box's
  // size is what the native box measured at that scale.
  void ExpectLaidOutAt(double factor) {
    const Scale scale(factor);
    EXPECT_EQ(PeerBounds(*form), scale.Apply(Rect{40, 60, 100, 140}));
    EXPECT_EQ(PeerBounds(*form->outer), scale.Apply(Rect{10, 10, 50, 20}));
    EXPECT_EQ(PeerBounds(*form->panel), scale.Apply(Rect{0, 40, 100, 100}));
    EXPECT_EQ(PeerBounds(*form->inner), scale.Apply(Rect{10, 10, 50, 20}));
    const Size measured = scale.Apply(Size{13 + 4 + 6 * 22, 17});
    EXPECT_EQ(PeerBounds(*box),
              (Rect{scale.Apply(24), scale.Apply(50), measured.width, measured.height}));
    const Size held = scale.Unapply(measured);
    EXPECT_EQ(box->Bounds(), (Rect{24, 50, held.width, held.height}));
  }
};

TEST_F(ScaledForm, AtOneEveryPeerHasTheDescriptionsPixels) {
  Build();
  ExpectLaidOutAt(1);
  EXPECT_EQ(PeerBounds(*box), (Rect{24, 50, 149, 17}));
}

TEST_F(ScaledForm, TheScaleTheBackendReportsAtStartLaysOutTheWholeForm) {
  for (const double factor : {1.25, 1.5, 2.0}) {
    SCOPED_TRACE(factor);
    app.NativeScaleChanged(factor);
    Build();
    ExpectLaidOutAt(factor);
    box.reset();
    app.NativeScaleChanged(1);
  }
}

TEST_F(ScaledForm, AChangeWhileTheFormStandsLaysItOutAgainAndBack) {
  Build();
  app.NativeScaleChanged(1.5);
  EXPECT_EQ(app.GetScale().Factor(), 1.5);
  ExpectLaidOutAt(1.5);
  app.NativeScaleChanged(1);
  ExpectLaidOutAt(1);
  EXPECT_EQ(PeerBounds(*box), (Rect{24, 50, 149, 17}));
}

}  // namespace
