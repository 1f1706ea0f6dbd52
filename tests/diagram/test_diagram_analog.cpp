// The analog section against what the redraw recorded: cases, guides, segments, parked
// markers, the gate, the output captions and the headers.
#include "DiagramFixture.h"
#include "diagram/PictureBox.h"
#include "diagram/clsLine.h"
#include "ui/MyLabel.h"

namespace {

// Analog draw area of the design: box 2040, 2640, 8415 x 2325 with margin 150.
constexpr double L = 2190, R = 10305, T = 2790, Bot = 4815;
// Colours are packed by the fixture's rgb as r + 256·g + 65536·b: blue for the curve inside the
// range, red for parts beyond it, black for the dotted guides.
const long kData = rgb(0, 0, 255), kError = rgb(255, 0, 0), kBlack = rgb(0, 0, 0);

class AnalogSection : public Diagram {
protected:
    void SetUp() override {
        Diagram::SetUp();
        // Model 0's defaults are loaded first, so every parameter the tests do not set keeps that
        // model's value.
        model(0);
        // Both analog outputs, no switch; range 10 to 50 inches.
        set({{90, 1}, {91, 1}, {31, 10}, {32, 50}, {35, 0}, {36, 10}, {37, 4}, {38, 20}});
    }
    // Maps a distance in inches onto the draw area, with 10 at L and 50 at R, so each inch spans
    // 8115 / 40 = 202.875; for example x(30) = 2190 + 20 · 202.875 = 6247.5. Nothing is clamped,
    // so distances outside the range fall beyond the edges.
    double x(double d) const { return L + (d - 10) * (R - L) / 40; }
};

// Compares recorded drawing operations in order, coordinates within 0.01 and every other field
// exactly; the size is asserted first so the loop never indexes past got, and a failed assertion
// returns from this helper only.
void expectOps(const std::vector<Op>& got, const std::vector<Op>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].kind) << what << " #" << i;
        EXPECT_NEAR(got[i].x1, want[i].x1, 0.01) << what << " #" << i;
        EXPECT_NEAR(got[i].y1, want[i].y1, 0.01) << what << " #" << i;
        EXPECT_NEAR(got[i].x2, want[i].x2, 0.01) << what << " #" << i;
        EXPECT_NEAR(got[i].y2, want[i].y2, 0.01) << what << " #" << i;
        EXPECT_EQ(got[i].color, want[i].color) << what << " #" << i;
        EXPECT_EQ(got[i].width, want[i].width) << what << " #" << i;
        EXPECT_EQ(got[i].style, want[i].style) << what << " #" << i;
    }
}

} // namespace

// Kinds: 1 both endpoints inside the range, 2 only the high one above MAX, 3 only the low one
// below MIN, 4 both above, 5 one below and one above, 6 both below. Reversed rows expect the same
// kind with the roles of the two edges swapped.
TEST_F(AnalogSection, CasesInBothOrientations) {
    enum Park { None, ToMin, ToMax };
    const struct {
        double low, high;
        int kase;
        Park lowPark, highPark;
    } cases[] = {
        // Normal: low < high.
        {20, 40, 1, None, None},
        {10, 50, 1, None, None}, // endpoints exactly at Range MIN and MAX: inside
        {20, 60, 2, None, ToMax},
        {5, 40, 3, ToMin, None},
        {55, 60, 4, ToMax, ToMax},
        {5, 60, 5, ToMin, ToMax},
        {2, 5, 6, ToMin, ToMin},
        // Reversed: low >= high.
        {40, 20, 1, None, None},
        {30, 30, 1, None, None}, // equal endpoints
        {60, 20, 2, ToMax, None},
        {40, 5, 3, None, ToMin},
        {60, 55, 4, ToMax, ToMax},
        {60, 5, 5, ToMax, ToMin},
        {5, 2, 6, ToMin, ToMin},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.low) + "/" + std::to_string(c.high);
        set({{33, c.low}, {34, c.high}});
        redraw();
        // The orientation is chosen on screen positions, so equal endpoints (30/30) take the
        // reversed branch.
        const double XL = x(c.low), XH = x(c.high);
        const bool normal = XL < XH;
        clsPoint A, B, C, D;
        // The expected curve is A at the left edge, B and C at the two endpoint corners, and D at
        // the right edge: flat from A to B, a ramp from B to C, flat from C to D. A normal curve
        // rises from the bottom, a reversed one falls from the top.
        A.InitPoint(L, normal ? Bot : T);
        B.InitPoint(normal ? XL : XH, normal ? Bot : T);
        C.InitPoint(normal ? XH : XL, normal ? T : Bot);
        D.InitPoint(R, normal ? T : Bot);
        const clsLine bc;
        auto seg = [](const clsPoint& p, const clsPoint& q, long colour) {
            return line(p.X, p.Y, q.X, q.Y, colour);
        };
        auto at = [](double px, double py) {
            clsPoint p;
            p.InitPoint(px, py);
            return p;
        };
        auto guide = [](double gx) { return line(gx, T, gx, Bot, kBlack, 1, 2); };
        std::vector<Op> wantSegments, wantGuides;
        // An endpoint beyond an edge loses its guide. E and F are where the ramp through B and C,
        // extended, meets that edge, and the drawn piece running along the edge itself is red.
        // Kinds 4 and 6 have no ramp at all: a flat blue line at one level and a red drop at the
        // edge.
        switch (c.kase) {
        case 1:
            wantGuides = {guide(B.X), guide(C.X)};
            wantSegments = {seg(A, B, kData), seg(B, C, kData), seg(C, D, kData)};
            break;
        case 2: {
            const clsPoint E = at(D.X, bc.SolveY(B, C, D.X));
            wantGuides = {guide(B.X)};
            wantSegments = {seg(A, B, kData), seg(B, E, kData), seg(E, D, kError)};
            break;
        }
        case 3: {
            const clsPoint E = at(A.X, bc.SolveY(B, C, A.X));
            wantGuides = {guide(C.X)};
            wantSegments = {seg(A, E, kError), seg(E, C, kData), seg(C, D, kData)};
            break;
        }
        case 4: {
            const clsPoint E = at(D.X, A.Y);
            wantSegments = {seg(A, E, kData), seg(E, D, kError)};
            break;
        }
        case 5: {
            const clsPoint E = at(A.X, bc.SolveY(B, C, A.X));
            const clsPoint F = at(D.X, bc.SolveY(B, C, D.X));
            wantSegments = {seg(A, E, kError), seg(E, F, kData), seg(F, D, kError)};
            break;
        }
        default: {
            const clsPoint E = at(A.X, D.Y);
            wantSegments = {seg(A, E, kError), seg(E, D, kData)};
            break;
        }
        }
        expectOps(segments(), wantSegments, what + " segments");
        expectOps(guides(), wantGuides, what + " guides");

        // Markers beyond an edge stand on that range marker; labels keep their own value.
        const double minX = form->markerMinRange.CenterX(), maxX = form->markerMaxRange.CenterX();
        auto parked = [&](Park p, double own) {
            return p == ToMin ? minX : p == ToMax ? maxX : own;
        };
        EXPECT_DOUBLE_EQ(form->markerMinEndpoint.CenterX(), parked(c.lowPark, XL)) << what;
        EXPECT_DOUBLE_EQ(form->markerMaxEndpoint.CenterX(), parked(c.highPark, XH)) << what;
        // The endpoint glyph is 195 wide, so its left edge lies HalfOf(195) = 97 left of the
        // marker's centre.
        EXPECT_FLOAT_EQ(form->mrkMinEndpoint->Left(), float(parked(c.lowPark, XL) - 97)) << what;
        EXPECT_EQ(form->lblMinEndpoint->Caption(), QString::number(c.low, 'f', 2) + " Inches");
        EXPECT_EQ(form->lblMaxEndpoint->Caption(), QString::number(c.high, 'f', 2) + " Inches");
    }
    // Range markers stand on the draw edges, the endpoint markers below and above the box.
    EXPECT_EQ(form->markerMinRange.CenterX(), L);
    EXPECT_EQ(form->markerMaxRange.CenterX(), R);
    // Below the box: 2640 + 2325 = 4965 is its bottom, plus 150 and 15 gives 5130; above it, 2640
    // − 210 = 2430.
    EXPECT_EQ(form->markerMinEndpoint.CenterY(), 2640 + 2325 + 150 + 15);
    EXPECT_EQ(form->markerMaxEndpoint.CenterY(), 2640 - (150 + 60));
}

// Parameter 90 switches the VDC output and 91 the mA output; the captions' numbers match the 0 to
// 10 and 4 to 20 set in SetUp for parameters 35 to 38, and with both outputs on they are joined by
// CRLF.
TEST_F(AnalogSection, OutputCaptionsFollowTheOutputsInUse) {
    const struct {
        double out2, out1;
        const char* high;
        const char* low;
    } cases[] = {
        {1, 1, "10.00 VDC\r\n20.00 mA", "0.00 VDC\r\n4.00 mA"},
        {1, 0, "10.00 VDC", "0.00 VDC"},
        {0, 1, "20.00 mA", "4.00 mA"},
    };
    std::vector<float> heights;
    for (const auto& c : cases) {
        set({{90, c.out2}, {91, c.out1}});
        redraw();
        EXPECT_EQ(form->lblMaxOutput->Caption(), c.high);
        EXPECT_EQ(form->lblMinOutput->Caption(), c.low);
        heights.push_back(form->lblMaxOutput->MyHeight());
        // Output markers right of the box and its shadow, at the draw area's top and bottom.
        EXPECT_EQ(form->markerMaxOutput.CenterX(), 2040 + 8415 + 60 + 150 + 15);
        EXPECT_EQ(form->markerMaxOutput.CenterY(), T);
        EXPECT_EQ(form->markerMinOutput.CenterY(), Bot);
    }
    // Two lines measure as two lines.
    EXPECT_GE(heights[0], 2 * heights[1] - 15);
}

TEST_F(AnalogSection, GateWithoutAnalogOutputDrawsNothingAndHidesItsTexts) {
    redraw();
    // The first redraw, with the analog outputs still on, shows the endpoint marker, so its hiding
    // later comes from the gate.
    ASSERT_TRUE(form->markerMinEndpoint.Visible());
    // What the gate must leave as it is (the analog section would show and style them).
    form->hdrDescription->setMyVisible(false);
    form->hdrMinRange->setBackStyle(0);
    form->hdrMaxRange->setBackStyle(0);
    // Switch 2 only, and no LED on the Analog legend (an LED's legend shows without its section).
    set({{90, 2}, {91, 0}, {96, 0}, {97, 0}});
    redraw();
    EXPECT_FALSE(form->currentOutputEnabled || form->voltageOutputEnabled);
    // No analog box: no body filled at its place.
    for (const Op& op : ops())
        EXPECT_FALSE(op.kind == Op::FilledBox && op.x1 == 2040 && op.y1 == 2640);
    EXPECT_TRUE(guides().empty());
    for (const Op& op : segments())
        EXPECT_GE(op.y1, 7200); // only switch 2 draws
    for (const clsMarker2* m : {&form->markerMinEndpoint, &form->markerMaxEndpoint,
                                &form->markerMaxOutput, &form->markerMinOutput})
        EXPECT_FALSE(m->Visible());
    for (QWidget* w : std::initializer_list<QWidget*>{
             form->mrkMinEndpoint, form->lblMinEndpoint, form->hdrMinEndpoint, form->hdrMaxEndpoint,
             form->mrkMaxOutput, form->lblMaxOutput, form->lblAnalog, form->hdrLowValue,
             form->hdrHighValue})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_FALSE(form->hdrDescription->MyVisible());
    EXPECT_EQ(form->hdrMinRange->BackStyle(), 0);
    EXPECT_EQ(form->hdrMaxRange->BackStyle(), 0);
}

// The seven headers take their back and fore colours from the preferences, at BackStyle 1,
// whenever the show-headers preference is on, and all hide when it is off.
TEST_F(AnalogSection, HeadersByPreference) {
    gPreferences->LongParameter(Pref::SystemHeaderBackground, rgb(250, 240, 200));
    gPreferences->LongParameter(Pref::SystemHeaderForeground, rgb(120, 0, 0));
    MyLabel* const seven[] = {form->hdrDescription, form->hdrLowValue, form->hdrHighValue,
                              form->hdrMaxEndpoint, form->hdrMaxRange, form->hdrMinEndpoint,
                              form->hdrMinRange};
    gPreferences->BoolParameter(Pref::SystemShowHeaders, true);
    redraw();
    for (MyLabel* h : seven) {
        EXPECT_TRUE(h->MyVisible()) << h->objectName().toStdString();
        EXPECT_EQ(h->BackStyle(), 1);
        EXPECT_EQ(h->BackColor(), rgb(250, 240, 200));
        EXPECT_EQ(h->ForeColor(), rgb(120, 0, 0));
    }
    // Both value headers between the output labels, centred over glyph and label.
    MyLabel* low = form->hdrLowValue;
    MyLabel* high = form->hdrHighValue;
    // Both value headers keep 30 twips from the output labels they sit between, and the low one is
    // centred over the glyph and label widths taken together.
    EXPECT_FLOAT_EQ(high->MyTop(),
                    form->lblMaxOutput->MyTop() + form->lblMaxOutput->MyHeight() + 30);
    EXPECT_FLOAT_EQ(low->MyTop(), form->lblMinOutput->MyTop() - low->MyHeight() - 30);
    EXPECT_FLOAT_EQ(
        low->MyLeft(),
        form->mrkMinOutput->Left() +
            (form->mrkMinOutput->Width() + form->lblMinOutput->MyWidth() - low->MyWidth()) / 2);
    EXPECT_FLOAT_EQ(high->MyLeft(), low->MyLeft());
    EXPECT_EQ(form->hdrMinEndpoint->Caption(), "Low Value Endpoint");
    EXPECT_EQ(form->hdrMaxEndpoint->Caption(), "High Value Endpoint");

    gPreferences->BoolParameter(Pref::SystemShowHeaders, false);
    redraw();
    for (MyLabel* h : seven)
        EXPECT_FALSE(h->MyVisible()) << h->objectName().toStdString();
}
